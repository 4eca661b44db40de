/*
 * Imports users in two phases. The password hashes are computed on the thread pool, and a finished
 * signal brings control back to write the users and their room memberships with engine signals
 * blocked. Because no per-change events go out, the handler then rebuilds the server's relation
 * views, tells the users who existed before to resynchronise, and finalizes with either an empty
 * error or the storage failure text. process() must connect the watcher before the work starts, so
 * a quick finish is not missed.
 */
#include "impl/handlers/ImportUsersRequestHandler.h"

#include "HalvexServer.h"
#include "TcpConnectionFinder.h"
#include "ThreadPoolWork.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/users/ImportUsersResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "storage/StorageException.h"

#include "misc/RandomUtil.h"
#include "prime/Clock.h"
#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <QDebug>
#include <QSignalBlocker>

#include <algorithm>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Room;
using persistent_data_entities::RoomType;
using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationProperties;

namespace {

// 16 random bytes become 32 hex characters.
constexpr int randomPasswordByteCount = 16;

// Sorting first lets std::unique drop every repeat, not just adjacent ones. For example, [5,3,5]
// becomes [3,5].
QList<qint64> ascendingWithoutRepeats(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// An entry without a password gets one nobody knows.
QStringList passwordsOf(const QList<UserToImport> &entries)
{
    QStringList passwords;
    for (const UserToImport &entry : entries) {
        // One password per entry, in entry order. importUsers pairs them again by index, so the
        // list must never skip an entry.
        passwords.append(entry.password().isEmpty()
                ? QString::fromLatin1(RandomUtil::randomBytes(randomPasswordByteCount).toHex())
                : entry.password());
    }
    return passwords;
}

QList<qint64> userIdsOf(const persistent_data_entities::UserSet &users)
{
    QList<qint64> userIds;
    for (const User &user : users)
        userIds.append(user.userId());
    return ascendingWithoutRepeats(userIds);
}

} // namespace

void ImportUsersRequestHandler::process()
{
    // Connected before the work starts, so the finished signal cannot come before anyone listens.
    connect(&m_passwordHashing, &QFutureWatcherBase::finished, this,
            &ImportUsersRequestHandler::onPasswordsHashed);
    // The passwords are computed here on the calling thread and captured by value. The pool thread
    // sees only this copy, never the request.
    halvex_server_core::startOnThreadPool(
            &m_passwordHashing, [passwords = passwordsOf(request().usersToImport())] {
                return UserPassword::storedFormsOfPasswords(passwords);
            });
}

void ImportUsersRequestHandler::onPasswordsHashed()
{
    // Taken before any user is written, so the users created by this import are not among those
    // told to resynchronise.
    const QList<qint64> existingUserIds = userIdsOf(engine()->userEngine()->allUsers());
    const QString failure = importUsers(m_passwordHashing.result());
    // Needed because importUsers blocks the engine's signals, so nothing else has updated the
    // views. It runs even after a failure, so that the users written before the failure are
    // covered.
    server()->refreshUserToRoomRelationViews();
    halvex_server_core::TcpConnectionFinder(server()).ofUsers(existingUserIds).sendToAll(
            DataSyncRequiredEvent(false));
    finalize(new ImportUsersResponse(request().requestId(), failure.isEmpty()
                                                                    ? ResponseError()
                                                                    : ResponseError(failure)));
}

// Outside request processing by now: a refused write is told here.
QString ImportUsersRequestHandler::importUsers(const QStringList &passwordHashes)
{
    // Blocks the engine's signals for as long as this call runs, so that importing many users
    // emits no event per user or per membership.
    const QSignalBlocker blocker(engine());
    const QList<UserToImport> &entries = request().usersToImport();
    try {
        // Assumes the hash list has exactly one element per entry. A storage exception stops the
        // loop, and the entries already written stay.
        for (qsizetype i = 0; i < entries.size(); ++i)
            importUser(entries.at(i), passwordHashes.at(i));
    } catch (const storage::StorageException &exception) {
        qCritical().noquote() << "Request failed:" << request().type().name()
                              << exception.toString();
        // The exception is logged here with its details, and only the failure text goes back to
        // the requester.
        return storageFailureText(exception.cause());
    }
    return QString();
}

void ImportUsersRequestHandler::importUser(const UserToImport &entry, const QString &passwordHash)
{
    // The lower-cased, trimmed form is used only for the emptiness check and the lookup. The
    // account is created under the name exactly as given.
    const QString lookupName = entry.userName().toLower().trimmed();
    if (lookupName.isEmpty()) {
        qCritical() << "The userName required";
        return;
    }
    engine::UserEngine *users = engine()->userEngine();
    // Names are unique as stored, letter case included: a name taken exactly
    // is skipped like one taken in lower case, not refused by the storage.
    if (!users->findUserByUserName(lookupName).isNull()
        || !users->findUserByUserName(entry.userName()).isNull()) {
        qCritical() << "The user" << lookupName << "already exists. Ignored.";
        return;
    }
    const qint64 now = Clock::current().utcMillis();
    const qint64 userId = users->nextUserId();
    // The creation and last-change times are both set to the same moment.
    users->createUser(User(userId, entry.userName(), passwordHash, entry.status(), entry.isAdmin(),
                           entry.properties(), now, now));
    // Memberships are created only for a user that was actually created, because the skip paths
    // above return first.
    joinRooms(userId, entry);
}

void ImportUsersRequestHandler::joinRooms(qint64 userId, const UserToImport &entry)
{
    // A room listed more than once in either list yields a single relation.
    const QList<qint64> moderatedRoomIds = ascendingWithoutRepeats(entry.moderatedRoomIds());
    QList<qint64> memberRoomIds = ascendingWithoutRepeats(entry.roomIds());
    // Both lists are sorted: a search, not a scan, keeps long lists of an
    // import from costing their product.
    memberRoomIds.removeIf([&](qint64 roomId) {
        return std::binary_search(moderatedRoomIds.cbegin(), moderatedRoomIds.cend(), roomId);
    });
    engine::RoomEngine *rooms = engine()->roomEngine();
    engine::UserToRoomRelationEngine *relations = engine()->userToRoomRelationEngine();
    UserToRoomRelationProperties moderator;
    moderator.setModerator(true);
    // Only public rooms accept a moderator here. Rooms that are missing or not public are logged
    // and skipped, and the user stays.
    for (qint64 roomId : moderatedRoomIds) {
        const Room room = rooms->findRoomByRoomId(roomId);
        if (room.isNull())
            qCritical() << "No such Room:" << roomId;
        else if (room.roomType() != RoomType::Public)
            qCritical() << "Public room expected";
        else
            relations->createUserToRoomRelation(UserToRoomRelation(userId, roomId, moderator));
    }
    // A room in both lists was already removed from this one, so it gets only the moderator
    // relation. For example, moderated [3,5] and rooms [3,7] yield moderator of 3 and 5, member of
    // 7.
    for (qint64 roomId : memberRoomIds) {
        if (rooms->findRoomByRoomId(roomId).isNull())
            qCritical() << "No such Room:" << roomId;
        else
            relations->createUserToRoomRelation(UserToRoomRelation(userId, roomId, {}));
    }
}

} // namespace network_message_processor_impl
