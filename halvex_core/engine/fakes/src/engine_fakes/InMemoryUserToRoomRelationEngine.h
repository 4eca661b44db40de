/*
 * Declares the in-memory membership engine: one map of relations keyed by user and room, plus the
 * owning InMemoryEngine for events and lookup counting. InMemoryUserEngine calls its
 * userIdsByRoomId and deleteUserToRoomRelationsByUserId.
 */
#pragma once

#include "engine/UserToRoomRelationEngine.h"

namespace engine_fakes {

class InMemoryEngine;

// Memberships by (user, room); writes announce UserToRoomRelationCreated,
// Updated and Deleted.
class InMemoryUserToRoomRelationEngine : public engine::UserToRoomRelationEngine
{
public:
    explicit InMemoryUserToRoomRelationEngine(InMemoryEngine *engine);

    void
    createUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    void
    updateUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation) override;
    // Deletes one relation at a time, with one Deleted event each.
    void deleteUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override;
    // Does nothing for an unknown pair; otherwise the event lists the room's members, including
    // the user removed.
    void deleteUserToRoomRelation(qint64 userId, qint64 roomId) override;
    QList<qint64> roomIdsByUserId(qint64 userId) override;
    QList<qint64> userIdsByRoomId(qint64 roomId) override;
    // Always empty here.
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

private:
    // The engine given at construction; it emits the events and counts lookups.
    InMemoryEngine *m_engine;
    // The only store of relations, one per user and room pair.
    persistent_data_entities::UserToRoomRelationMap m_relations;
};

} // namespace engine_fakes
