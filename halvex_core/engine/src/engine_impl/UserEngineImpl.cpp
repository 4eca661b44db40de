/*
 * Manages users in storage and announces their creation, update and deletion as engine events
 * through the shared AtomicOperations. An update that sets the status to DeletionInProgress starts
 * a one-second single-shot timer, whose timeout calls deleteUser. deleteUser does all its work
 * inside a single m_atomicOperations->run call: it drops session snapshots, records who to notify
 * and which attachments the user owns, removes everything that refers to the user, then removes
 * the user row. The deletion event is announced only if the row is really gone. Lookups by id,
 * name or room go through the DAOs; lookups by email or by a list of ids load every user and
 * filter in memory.
 */
#include "engine_impl/UserEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentDownloadTaskEngine.h"
#include "engine/AttachmentUploadTaskEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/RoomEngine.h"
#include "engine/UserCreatedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"
#include "engine/UserPictureEngine.h"
#include "engine/UserSessionSnapshotEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserUpdatedEngineEvent.h"

#include "prime/GreenTimer.h"
#include "storage/AttachmentDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"
#include "storage/UserToRoomRelationDao.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Clients see the DeletionInProgress update before the user disappears.
constexpr qint64 deletionDelayMillis = 1000;

} // namespace

UserEngineImpl::UserEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : UserEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

qint64 UserEngineImpl::nextUserId()
{
    return m_storage->userDao()->nextUserId();
}

void UserEngineImpl::createUser(const User &user)
{
    m_storage->userDao()->insertUser(user);
    // The event carries only the id, so listeners that need the user must read it back from
    // storage.
    m_atomicOperations->announce(this, engine::UserCreatedEngineEvent(user.userId()));
}

void UserEngineImpl::updateUser(const User &user)
{
    // The stored version is read before the write, so the event can carry both the new and the old
    // user. An unknown id is logged, and nothing is written or announced.
    const User oldUser = findUserByUserId(user.userId());
    if (oldUser.isNull()) {
        qCritical().noquote() << engine::userNotFoundText(user.userId());
        return;
    }
    m_storage->userDao()->updateUser(user);
    m_atomicOperations->announce(this, engine::UserUpdatedEngineEvent(user, oldUser));
    // Scheduling comes after the announcement, so the DeletionInProgress update goes out before
    // the deletion starts. Each such update schedules another deletion; any run after the first
    // finds no user, logs it and returns.
    if (user.status() == UserStatus::DeletionInProgress)
        scheduleDeletion(user.userId());
}

// Each update starts its own timer; only destroying the engine cancels them.
void UserEngineImpl::scheduleDeletion(qint64 userId)
{
    auto *timer = new GreenTimer(this);
    timer->setSingleShot(true);
    // The lambda uses deleteLater rather than delete because the timer is still emitting timeout
    // when the lambda runs.
    connect(timer, &GreenTimer::timeout, this, [this, timer, userId] {
        timer->deleteLater();
        deleteUser(userId);
    });
    timer->startWithInterval(deletionDelayMillis);
}

void UserEngineImpl::deleteUser(qint64 userId)
{
    const User user = findUserByUserId(userId);
    if (user.isNull()) {
        qCritical().noquote() << engine::userNotFoundText(userId);
        return;
    }
    qDebug().noquote() << "Starting to delete a user:" << user.toString();
    m_atomicOperations->run([&] {
        m_engine->userSessionSnapshotEngine()->deleteUserSessionSnapshotsByUserId(userId);
        // The list is taken before deleteWhatHangsOnUser removes the user's room relations,
        // because userIdsToNotifyAboutUser reads those relations to find the users who share rooms
        // with this one.
        const QList<qint64> usersToNotify = userIdsToNotifyAboutUser(userId);
        // The attachment ids are collected while the attachments still exist. They are needed both
        // to drop upload and download tasks and to fill the deletion event.
        const QList<qint64> attachmentIds
            = m_storage->attachmentDao()->attachmentIdsByUserId(userId).list();
        deleteWhatHangsOnUser(userId, attachmentIds);
        m_storage->userDao()->deleteUserByUserId(userId);

        // The user is read back to confirm the delete. If the row is still there, the failure is
        // logged and no event is announced.
        if (!m_storage->userDao()->findUserByUserId(userId).isNull()) {
            qCritical().noquote() << "Cannot delete user:" << user.toString();
            return;
        }
        qDebug().noquote() << "User deleted successfully:" << user.toString();
        m_atomicOperations->announce(
            this, engine::UserDeletedEngineEvent(userId, attachmentIds, usersToNotify));
    });
}

// Tasks before their attachments, attachments before their messages; the
// user's private rooms go whole, its public rooms stay without its messages.
void UserEngineImpl::deleteWhatHangsOnUser(qint64 userId, const QList<qint64> &attachmentIds)
{
    m_engine->attachmentUploadTaskEngine()->deleteAttachmentUploadTasksByAttachmentIds(
        attachmentIds);
    m_engine->attachmentDownloadTaskEngine()->deleteAttachmentDownloadTasksByAttachmentIds(
        attachmentIds);
    m_storage->attachmentDao()->deleteAttachmentsByUserId(userId);
    m_storage->textMessageDao()->deleteTextMessagesByUserId(userId);
    engine::RoomEngine *roomEngine = m_engine->roomEngine();
    for (qint64 roomId : roomEngine->roomIdsByUserIdAndRoomType(userId, RoomType::Private))
        roomEngine->deleteRoom(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByUserId(userId);
    m_engine->userPictureEngine()->deleteUserPicture(userId);
}

UserSet UserEngineImpl::allUsers()
{
    return m_storage->userDao()->selectAllUsers();
}

User UserEngineImpl::findUserByUserId(qint64 userId)
{
    return m_storage->userDao()->findUserByUserId(userId);
}

User UserEngineImpl::findUserByUserName(const QString &userName)
{
    return m_storage->userDao()->findUserByUserName(userName);
}

User UserEngineImpl::findUserByEmailAddress(const QString &emailAddress)
{
    // The match ignores case on both sides, and the first match in allUsers wins. An empty address
    // matches the first user whose stored address is empty. When nothing matches, a null User
    // comes back.
    const QString target = emailAddress.toLower();
    for (const User &user : allUsers()) {
        if (user.properties().emailAddress().toLower() == target)
            return user;
    }
    return User();
}

UserSet UserEngineImpl::usersByUserIds(const QList<qint64> &userIds)
{
    // Every user is loaded and the list is filtered in memory, so the cost grows with the total
    // number of users, not with the number of ids asked for.
    return allUsers().subsetByUserIds(userIds);
}

UserSet UserEngineImpl::usersByRoomId(qint64 roomId)
{
    return usersByUserIds(userIdsByRoomId(roomId));
}

QList<qint64> UserEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()
        ->selectUserToRoomRelationsByRoomId(roomId)
        .userIds()
        .list();
}

// A user in no room has nobody to share its changes with but the
// administrators.
QList<qint64> UserEngineImpl::userIdsToNotifyAboutUser(qint64 userId)
{
    // Administrators are always included. Room mates are added only when the user has at least one
    // room relation.
    QList<qint64> userIds = m_storage->userDao()->selectUsersByAdminRole(true).userIds().list();
    storage::UserToRoomRelationDao *relationDao = m_storage->userToRoomRelationDao();
    if (!relationDao->selectUserToRoomRelationsByUserId(userId).isEmpty())
        userIds.append(relationDao->userIdsByMutualRooms(userId).list());
    return FlatSet<qint64>(userIds).list();
}

bool UserEngineImpl::isUserNameTaken(const QString &userName) const
{
    // The name must match exactly, unlike findUserByEmailAddress, which ignores case.
    return !m_storage->userDao()->findUserByUserName(userName).isNull();
}

} // namespace engine_impl

#include "moc_UserEngineImpl.cpp"
