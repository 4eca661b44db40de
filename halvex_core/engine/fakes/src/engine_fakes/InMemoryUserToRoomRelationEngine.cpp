/*
 * Keeps memberships in memory in one UserToRoomRelationMap keyed by user and room, and implements
 * the relation engine's writes and queries over it. Each write that changes the map emits an event
 * through the owning InMemoryEngine. Deletes by user or by room are done one relation at a time,
 * so each relation removed gets its own Deleted event. The queries scan every stored relation.
 * userIdsByMutualRooms always returns an empty set.
 */
#include "engine_fakes/InMemoryUserToRoomRelationEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"

using namespace persistent_data_entities;

namespace engine_fakes {

InMemoryUserToRoomRelationEngine::InMemoryUserToRoomRelationEngine(InMemoryEngine *engine)
    : UserToRoomRelationEngine(engine)
    , m_engine(engine)
{
}

void InMemoryUserToRoomRelationEngine::createUserToRoomRelation(const UserToRoomRelation &relation)
{
    // An existing pair is left untouched and no event is sent; changes to it go through
    // updateUserToRoomRelation.
    if (m_relations.contains(relation.userId(), relation.roomId()))
        return;
    m_relations.insert(relation);
    emit m_engine->engineEvent(
        engine::UserToRoomRelationCreatedEngineEvent(relation.userId(), relation.roomId()));
}

void InMemoryUserToRoomRelationEngine::updateUserToRoomRelation(const UserToRoomRelation &relation)
{
    // Only an existing pair is overwritten; a missing one is neither added nor announced.
    if (!m_relations.contains(relation.userId(), relation.roomId()))
        return;
    m_relations.insert(relation);
    emit m_engine->engineEvent(
        engine::UserToRoomRelationUpdatedEngineEvent(relation.userId(), relation.roomId()));
}

void InMemoryUserToRoomRelationEngine::deleteUserToRoomRelationsByUserId(qint64 userId)
{
    // The room list is taken before any deletion, so removing relations cannot disturb the loop.
    for (qint64 roomId : roomIdsByUserId(userId))
        deleteUserToRoomRelation(userId, roomId);
}

void InMemoryUserToRoomRelationEngine::deleteUserToRoomRelationsByRoomId(qint64 roomId)
{
    for (qint64 userId : userIdsByRoomId(roomId))
        deleteUserToRoomRelation(userId, roomId);
}

void InMemoryUserToRoomRelationEngine::deleteUserToRoomRelation(qint64 userId, qint64 roomId)
{
    if (!m_relations.contains(userId, roomId))
        return;
    // Members are read before the removal, so the deleted user is among those notified: in room 7
    // with users 1 and 2, deleting (1, 7) notifies {1, 2}.
    const QList<qint64> usersToNotify = userIdsByRoomId(roomId);
    // Rebuilds the map, copying every relation except this one pair.
    UserToRoomRelationMap kept;
    for (const UserToRoomRelation &relation : m_relations.values()) {
        if (relation.userId() != userId || relation.roomId() != roomId)
            kept.insert(relation);
    }
    m_relations = kept;
    emit m_engine->engineEvent(
        engine::UserToRoomRelationDeletedEngineEvent(userId, roomId, usersToNotify));
}

QList<qint64> InMemoryUserToRoomRelationEngine::roomIdsByUserId(qint64 userId)
{
    return selectUserToRoomRelationsByUserId(userId).roomIds().list();
}

QList<qint64> InMemoryUserToRoomRelationEngine::userIdsByRoomId(qint64 roomId)
{
    return selectUserToRoomRelationsByRoomId(roomId).userIds().list();
}

FlatSet<qint64> InMemoryUserToRoomRelationEngine::userIdsByMutualRooms(qint64)
{
    return {};
}

UserToRoomRelation
InMemoryUserToRoomRelationEngine::findUserToRoomRelationByUserIdAndRoomId(qint64 userId,
                                                                          qint64 roomId)
{
    m_engine->countLookup();
    // Counted on the engine like findUserByUserId; it is the only counted query here.
    return m_relations.value(userId, roomId);
}

UserToRoomRelationList
InMemoryUserToRoomRelationEngine::selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
{
    UserToRoomRelationList relations;
    for (const UserToRoomRelation &relation : m_relations.values()) {
        // A linear contains per relation, so the cost is relations times requested rooms.
        if (roomIds.contains(relation.roomId()))
            relations.append(relation);
    }
    return relations;
}

UserToRoomRelationList
InMemoryUserToRoomRelationEngine::selectUserToRoomRelationsByUserId(qint64 userId)
{
    UserToRoomRelationList relations;
    for (const UserToRoomRelation &relation : m_relations.values()) {
        if (relation.userId() == userId)
            relations.append(relation);
    }
    return relations;
}

UserToRoomRelationList
InMemoryUserToRoomRelationEngine::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    // The single-room query reuses the list form with one id.
    return selectUserToRoomRelationsByRoomIds({roomId});
}

FlatSet<qint64> InMemoryUserToRoomRelationEngine::moderatorUserIdsByRoomId(qint64 roomId)
{
    FlatSet<qint64> userIds;
    for (const UserToRoomRelation &relation : selectUserToRoomRelationsByRoomId(roomId)) {
        // Only relations whose properties mark a moderator are kept; each user id appears once in
        // the set.
        if (relation.properties().isModerator())
            userIds.insert(relation.userId());
    }
    return userIds;
}

UserToRoomRelationMap InMemoryUserToRoomRelationEngine::selectAllUserToRoomRelations()
{
    // Returns the whole map by value.
    return m_relations;
}

} // namespace engine_fakes
