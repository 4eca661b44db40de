#pragma once

#include "entity_sets/FlatSet.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

namespace storage {

// The USER_TO_ROOM_RELATION table: one row per membership, keyed by
// (user id, room id); the user and room must exist.
class UserToRoomRelationDao
{
public:
    virtual ~UserToRoomRelationDao() = default;

    virtual void
    insertUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation)
        = 0;
    // Replaces the properties of the (user id, room id) row, nothing else.
    virtual void
    updateUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation)
        = 0;
    virtual void deleteAllUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual void deleteAllUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // Ascending room id.
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByUserId(qint64 userId)
        = 0;
    // Ascending user id.
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomId(qint64 roomId)
        = 0;
    // Ascending user id, then room id; each membership once.
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
        = 0;
    virtual persistent_data_entities::UserToRoomRelationMap selectAllUserToRoomRelations() = 0;
    // The null relation when the user is no member of the room.
    virtual persistent_data_entities::UserToRoomRelation
    findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
        = 0;
    // Every user who shares a room with the user, the user included; a user
    // in no room gets its own id alone.
    virtual persistent_data_entities::FlatSet<qint64> userIdsByMutualRooms(qint64 userId) = 0;
};

} // namespace storage
