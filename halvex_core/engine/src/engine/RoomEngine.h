#pragma once

#include "entity_sets/FlatSet.h"
#include "enumerations/RoomType.h"
#include "misc/TimeRange.h"
#include "rooms/RoomSet.h"
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QList>
#include <QObject>

namespace engine {

// Chat rooms: created with their members, changed, deleted and cleared, and
// the rooms of a user. Emits RoomCreated, RoomUpdated, RoomDeleted and
// ChatHistoryCleared, and the membership and task deletions of its cascades.
class RoomEngine : public QObject
{
public:
    explicit RoomEngine(QObject *parent)
        : QObject(parent)
    {
    }

    virtual qint64 nextRoomId() = 0;
    // Needs at least one membership, each of a stored user and of this room.
    virtual void createRoom(const persistent_data_entities::Room &room,
                            const persistent_data_entities::UserToRoomRelationList &relations)
        = 0;
    virtual void createPrivateRoom(qint64 userId1, qint64 userId2) = 0;
    virtual void updateRoom(const persistent_data_entities::Room &room) = 0;
    virtual void deleteRoom(qint64 roomId) = 0;
    virtual void clearChatHistory(qint64 roomId, const TimeRange &timeRange) = 0;
    // The null room when there is none.
    virtual persistent_data_entities::Room findRoomByRoomId(qint64 roomId) = 0;
    virtual persistent_data_entities::Room findPrivateRoomByUserIds(qint64 userId1, qint64 userId2)
        = 0;
    virtual persistent_data_entities::RoomSet roomsByRoomIds(const QList<qint64> &roomIds) = 0;
    virtual persistent_data_entities::RoomSet roomsByUserId(qint64 userId) = 0;
    virtual persistent_data_entities::RoomSet
    roomsByUserIdAndRoomType(qint64 userId, const persistent_data_entities::RoomType &roomType)
        = 0;
    virtual persistent_data_entities::FlatSet<qint64>
    roomIdsByUserIdAndRoomType(qint64 userId, const persistent_data_entities::RoomType &roomType)
        = 0;
    virtual persistent_data_entities::RoomSet allRooms() = 0;
    virtual bool privateRoomExists(qint64 userId1, qint64 userId2) = 0;
    virtual bool isUserRelatedToRoom(qint64 userId, qint64 roomId) = 0;
};

} // namespace engine
