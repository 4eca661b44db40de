/*
 * Declares the membership engine, created as a child of the engine, with two private helpers that
 * carry out deletions and the pointers they need.
 */
#pragma once

#include "engine/UserToRoomRelationEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class UserToRoomRelationEngineImpl : public engine::UserToRoomRelationEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    UserToRoomRelationEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void
    createUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    void
    updateUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    void deleteUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override;
    void deleteUserToRoomRelation(qint64 userId, qint64 roomId) override;
    QList<qint64> roomIdsByUserId(qint64 userId) override;
    QList<qint64> userIdsByRoomId(qint64 roomId) override;
    persistent_data_entities::FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;
    persistent_data_entities::UserToRoomRelation
    findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds) override;
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByUserId(qint64 userId) override;
    persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    persistent_data_entities::FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) override;
    persistent_data_entities::UserToRoomRelationMap selectAllUserToRoomRelations() override;

signals:
    // Events reach it through the atomic operations' announce, which is given this object.
    void engineEvent(const engine::EngineEvent &event);

private:
    // Deletes every relation in the list inside one atomic run, and all of their events share
    // usersToNotify.
    void deleteAll(const persistent_data_entities::UserToRoomRelationList &relations,
                   const QList<qint64> &usersToNotify);
    // Removes one row without checking that it exists, then announces the deletion with
    // usersToNotify.
    void deleteOne(qint64 userId, qint64 roomId, const QList<qint64> &usersToNotify);

    storage::Storage *m_storage;
    // Used to reach the mutual-room lookup through the engine's membership engine when one user's
    // relations are deleted.
    engine::Engine *m_engine;
    // Taken from AtomicOperations::instance for this engine and storage. Bulk deletion and every
    // announcement go through it.
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
