/*
 * Declares the room store that InMemoryEngine creates. It holds only room records, ordered by id
 * so that the next id can be derived from the last key. It keeps a pointer to the owning engine,
 * through which it reaches the membership store and emits engine events.
 */
#pragma once

#include "engine/RoomEngine.h"

#include <QMap>

namespace engine_fakes {

class InMemoryEngine;

// Rooms by id; writes announce RoomCreated, RoomUpdated and RoomDeleted, and
// the memberships they create or delete.
class InMemoryRoomEngine : public engine::RoomEngine
{
public:
    explicit InMemoryRoomEngine(InMemoryEngine *engine);

    qint64 nextRoomId() override;
    void createRoom(const persistent_data_entities::Room &room,
                    const persistent_data_entities::UserToRoomRelationList &relations) override;
    void createPrivateRoom(qint64 userId1, qint64 userId2) override;
    void updateRoom(const persistent_data_entities::Room &room) override;
    void deleteRoom(qint64 roomId) override;
    // The call is accepted and ignored; no messages are touched.
    void clearChatHistory(qint64 roomId, const TimeRange &timeRange) override;
    persistent_data_entities::Room findRoomByRoomId(qint64 roomId) override;
    persistent_data_entities::Room findPrivateRoomByUserIds(qint64 userId1,
                                                            qint64 userId2) override;
    persistent_data_entities::RoomSet roomsByRoomIds(const QList<qint64> &roomIds) override;
    persistent_data_entities::RoomSet roomsByUserId(qint64 userId) override;
    persistent_data_entities::RoomSet
    roomsByUserIdAndRoomType(qint64 userId,
                             const persistent_data_entities::RoomType &roomType) override;
    persistent_data_entities::FlatSet<qint64>
    roomIdsByUserIdAndRoomType(qint64 userId,
                               const persistent_data_entities::RoomType &roomType) override;
    persistent_data_entities::RoomSet allRooms() override;
    bool privateRoomExists(qint64 userId1, qint64 userId2) override;
    bool isUserRelatedToRoom(qint64 userId, qint64 roomId) override;

private:
    // Owning engine; every membership read or write and every event goes through it.
    InMemoryEngine *m_engine;
    // Room records keyed by room id; the room members are not stored here.
    QMap<qint64, persistent_data_entities::Room> m_rooms;
};

} // namespace engine_fakes
