#pragma once

#include "engine/RoomEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class RoomEngineImpl : public engine::RoomEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    RoomEngineImpl(storage::Storage *storage, engine::Engine *engine);

    qint64 nextRoomId() override;
    // Also refused when a user is listed twice, which the membership table
    // could not hold: the room is stored whole or not at all.
    void createRoom(const persistent_data_entities::Room &room,
                    const persistent_data_entities::UserToRoomRelationList &relations) override;
    void createPrivateRoom(qint64 userId1, qint64 userId2) override;
    void updateRoom(const persistent_data_entities::Room &room) override;
    void deleteRoom(qint64 roomId) override;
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

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    bool isCreatable(const persistent_data_entities::Room &room,
                     const persistent_data_entities::UserToRoomRelationList &relations);
    // The messages of the clearing, each discussion's replies before their
    // top-level message; empty when no top-level message lies in the range.
    QList<qint64> textMessageIdsToClear(qint64 roomId, const TimeRange &timeRange);
    void deleteTransferTasks(const QList<qint64> &attachmentIds);
    QList<qint64> memberIds(qint64 roomId);
    // The rooms both users belong to, ascending.
    QList<qint64> sharedRoomIds(qint64 userId1, qint64 userId2);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
