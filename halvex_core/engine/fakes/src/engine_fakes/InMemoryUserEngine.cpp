/*
 * Keeps users in memory in a QMap keyed by user id and answers the user engine's calls from it.
 * Each create, update or delete that is accepted emits an event through the owning
 * InMemoryEngine's engineEvent signal. Membership lookups and the membership cleanup on delete are
 * handed to the engine's user-to-room relation engine. The email lookup and the notify list always
 * come back empty.
 */
#include "engine_fakes/InMemoryUserEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/UserCreatedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserUpdatedEngineEvent.h"

using namespace persistent_data_entities;

namespace engine_fakes {

InMemoryUserEngine::InMemoryUserEngine(InMemoryEngine *engine)
    : UserEngine(engine)
    , m_engine(engine)
{
}

qint64 InMemoryUserEngine::nextUserId()
{
    // QMap keeps keys sorted, so lastKey is the largest id: keys {1, 5} give 6. A gap is reused
    // only when the largest id is gone: after deleting 5, the next id is 2.
    return m_users.isEmpty() ? 1 : m_users.lastKey() + 1;
}

void InMemoryUserEngine::createUser(const User &user)
{
    // insert replaces a user already stored under this id, and a Created event is still emitted.
    m_users.insert(user.userId(), user);
    emit m_engine->engineEvent(engine::UserCreatedEngineEvent(user.userId()));
}

void InMemoryUserEngine::updateUser(const User &user)
{
    // Read before the overwrite so the event can carry both versions. An unknown id gives QMap's
    // default-constructed User, and when that is null nothing changes and no event is sent.
    const User oldUser = m_users.value(user.userId());
    if (oldUser.isNull())
        return;
    m_users.insert(user.userId(), user);
    emit m_engine->engineEvent(engine::UserUpdatedEngineEvent(user, oldUser));
}

void InMemoryUserEngine::deleteUser(qint64 userId)
{
    if (!m_users.contains(userId))
        return;
    // Memberships go first, each with its own relation-deleted event, so those events are
    // delivered while the user is still stored.
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(userId);
    m_users.remove(userId);
    emit m_engine->engineEvent(engine::UserDeletedEngineEvent(userId, {}, {}));
}

UserSet InMemoryUserEngine::allUsers()
{
    return UserSet(m_users.values());
}

User InMemoryUserEngine::findUserByUserId(qint64 userId)
{
    // Only this lookup reports to the engine's countLookup; the others here do not.
    m_engine->countLookup();
    return m_users.value(userId);
}

User InMemoryUserEngine::findUserByUserName(const QString &userName)
{
    // Scans in ascending id order. createUser does not check names, so with duplicates the lowest
    // id wins.
    for (const User &user : std::as_const(m_users)) {
        if (user.userName() == userName)
            return user;
    }
    return {};
}

User InMemoryUserEngine::findUserByEmailAddress(const QString &)
{
    return {};
}

UserSet InMemoryUserEngine::usersByUserIds(const QList<qint64> &userIds)
{
    QList<User> users;
    for (qint64 userId : userIds) {
        // Unknown ids are skipped silently.
        if (m_users.contains(userId))
            users.append(m_users.value(userId));
    }
    return UserSet(users);
}

UserSet InMemoryUserEngine::usersByRoomId(qint64 roomId)
{
    return usersByUserIds(userIdsByRoomId(roomId));
}

QList<qint64> InMemoryUserEngine::userIdsByRoomId(qint64 roomId)
{
    return m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
}

QList<qint64> InMemoryUserEngine::userIdsToNotifyAboutUser(qint64)
{
    return {};
}

bool InMemoryUserEngine::isUserNameTaken(const QString &userName) const
{
    // Exact QString comparison, the same test findUserByUserName uses.
    for (const User &user : m_users) {
        if (user.userName() == userName)
            return true;
    }
    return false;
}

} // namespace engine_fakes
