#pragma once

#include "entity_sets/FlatSet.h"
#include "user_to_room_relations/UserToRoomRelationList.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QList>
#include <QObject>

namespace engine {

// Memberships of users in rooms, and the membership questions. Emits
// UserToRoomRelationCreated, Updated and Deleted.
class UserToRoomRelationEngine : public QObject
{
public:
    explicit UserToRoomRelationEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // An existing membership is logged and left as it is.
    virtual void
    createUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation)
        = 0;
    // Replaces the properties; a missing membership is logged.
    virtual void
    updateUserToRoomRelation(const persistent_data_entities::UserToRoomRelation &relation)
        = 0;
    // One event per deleted membership.
    virtual void deleteUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual void deleteUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual void deleteUserToRoomRelation(qint64 userId, qint64 roomId) = 0;
    // Ascending.
    virtual QList<qint64> roomIdsByUserId(qint64 userId) = 0;
    virtual QList<qint64> userIdsByRoomId(qint64 roomId) = 0;
    // Every user who shares a room with the user, the user included.
    virtual persistent_data_entities::FlatSet<qint64> userIdsByMutualRooms(qint64 userId) = 0;
    // The null relation when the user is no member of the room.
    virtual persistent_data_entities::UserToRoomRelation
    findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
        = 0;
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomIds(const QList<qint64> &roomIds)
        = 0;
    // Ascending room id.
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByUserId(qint64 userId)
        = 0;
    // Ascending user id.
    virtual persistent_data_entities::UserToRoomRelationList
    selectUserToRoomRelationsByRoomId(qint64 roomId)
        = 0;
    virtual persistent_data_entities::FlatSet<qint64> moderatorUserIdsByRoomId(qint64 roomId) = 0;
    virtual persistent_data_entities::UserToRoomRelationMap selectAllUserToRoomRelations() = 0;
};

} // namespace engine
