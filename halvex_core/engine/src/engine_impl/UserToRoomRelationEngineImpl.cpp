/*
 * Stores which users belong to which rooms and what each membership says, announcing every create,
 * update and delete as an engine event through the atomic operations. Create refuses a relation
 * that already exists, while update and single delete refuse one that does not; each refusal
 * writes a critical log line and announces nothing. Every deletion goes through deleteOne, which
 * removes one row and announces it with the users to notify, and bulk deletions group these in one
 * atomic run. The query methods pass straight to the DAO, except for the moderator filter.
 */
#include "engine_impl/UserToRoomRelationEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"

#include "storage/Storage.h"
#include "storage/UserToRoomRelationDao.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

UserToRoomRelationEngineImpl::UserToRoomRelationEngineImpl(storage::Storage *storage,
                                                           engine::Engine *engine)
    : UserToRoomRelationEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

void UserToRoomRelationEngineImpl::createUserToRoomRelation(const UserToRoomRelation &relation)
{
    storage::UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    // A user and room pair that is already stored is refused before the insert, so this path never
    // inserts it twice.
    if (!dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId())
             .isNull()) {
        qCritical() << "UserToRoomRelation already exists";
        return;
    }
    dao->insertUserToRoomRelation(relation);
    // The event is handed to the atomic operations to announce rather than emitted directly.
    m_atomicOperations->announce(
        this, engine::UserToRoomRelationCreatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::updateUserToRoomRelation(const UserToRoomRelation &relation)
{
    storage::UserToRoomRelationDao *dao = m_storage->userToRoomRelationDao();
    if (dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId())
            .isNull()) {
        qCritical().noquote() << engine::userToRoomRelationNotFoundText(relation.userId(),
                                                                        relation.roomId());
        return;
    }
    dao->updateUserToRoomRelation(relation);
    m_atomicOperations->announce(
        this, engine::UserToRoomRelationUpdatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByUserId(qint64 userId)
{
    // Worked out before any row goes, since the mutual rooms are read from the same relations that
    // are about to be deleted.
    const QList<qint64> usersToNotify
        = m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId).list();
    const UserToRoomRelationList relations
        = m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId);
    deleteAll(relations, usersToNotify);
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByRoomId(qint64 roomId)
{
    const UserToRoomRelationList relations
        = m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
    // A room's own members are told. For a room with users 1, 2 and 3, three events are announced,
    // and each carries all three ids.
    deleteAll(relations, relations.userIds().list());
}

void UserToRoomRelationEngineImpl::deleteAll(const UserToRoomRelationList &relations,
                                             const QList<qint64> &usersToNotify)
{
    // Every deleteOne runs inside one atomic run, so a fault at any row leaves all of these
    // relations in place and none of their events announced.
    m_atomicOperations->run([&] {
        for (const UserToRoomRelation &relation : relations)
            deleteOne(relation.userId(), relation.roomId(), usersToNotify);
    });
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelation(qint64 userId, qint64 roomId)
{
    if (m_storage->userToRoomRelationDao()
            ->findUserToRoomRelationByUserIdAndRoomId(userId, roomId)
            .isNull()) {
        qCritical().noquote() << engine::userToRoomRelationNotFoundText(userId, roomId);
        return;
    }
    // The list is read while the relation still exists, for the same reason as in
    // deleteUserToRoomRelationsByUserId.
    deleteOne(userId, roomId,
              m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId).list());
}

void UserToRoomRelationEngineImpl::deleteOne(qint64 userId, qint64 roomId,
                                             const QList<qint64> &usersToNotify)
{
    // No existence check is made here; callers pass relations just read from storage or checked
    // first.
    m_storage->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    m_atomicOperations->announce(
        this, engine::UserToRoomRelationDeletedEngineEvent(userId, roomId, usersToNotify));
}

QList<qint64> UserToRoomRelationEngineImpl::roomIdsByUserId(qint64 userId)
{
    // The relations' room ids come as a set, and list() turns it into the returned list.
    return m_storage->userToRoomRelationDao()
        ->selectUserToRoomRelationsByUserId(userId)
        .roomIds()
        .list();
}

QList<qint64> UserToRoomRelationEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()
        ->selectUserToRoomRelationsByRoomId(roomId)
        .userIds()
        .list();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByMutualRooms(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->userIdsByMutualRooms(userId);
}

UserToRoomRelation
UserToRoomRelationEngineImpl::findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(userId,
                                                                                       roomId);
}

UserToRoomRelationList
UserToRoomRelationEngineImpl::selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(roomIds);
}

UserToRoomRelationList
UserToRoomRelationEngineImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId);
}

UserToRoomRelationList
UserToRoomRelationEngineImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
}

FlatSet<qint64> UserToRoomRelationEngineImpl::moderatorUserIdsByRoomId(qint64 roomId)
{
    QList<qint64> moderatorIds;
    // Scans the room's relations through this engine's own select, keeping the users whose
    // properties mark them as moderators; the set is built from that list.
    for (const UserToRoomRelation &relation : selectUserToRoomRelationsByRoomId(roomId)) {
        if (relation.properties().isModerator())
            moderatorIds.append(relation.userId());
    }
    return FlatSet<qint64>(moderatorIds);
}

UserToRoomRelationMap UserToRoomRelationEngineImpl::selectAllUserToRoomRelations()
{
    return m_storage->userToRoomRelationDao()->selectAllUserToRoomRelations();
}

} // namespace engine_impl

#include "moc_UserToRoomRelationEngineImpl.cpp"
