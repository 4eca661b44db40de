#pragma once

#include "storage/RoomDao.h"

#include <memory>

namespace storage_cache_impl {

// The whole ROOM table in memory from the first use on; every read after
// that is answered from memory. The table is read whole before anything is
// kept, so a failed read leaves the cache unloaded.
class RoomCache : public storage::RoomDao
{
public:
    // The DAO is not owned.
    explicit RoomCache(storage::RoomDao *dao);
    ~RoomCache() override;

    qint64 nextRoomId() override;
    void insertRoom(const persistent_data_entities::Room &room) override;
    // As in the table: a room that is not stored stays absent, and a stored
    // room keeps its creation time.
    void updateRoom(const persistent_data_entities::Room &room) override;
    persistent_data_entities::Room findRoomByRoomId(qint64 roomId) override;
    persistent_data_entities::RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(qint64 roomId) override;

    void clear();
    // "RoomCache[m_roomSetPtr->size()=N]" while loaded, "RoomCache[]" before.
    QString toString() const;

private:
    persistent_data_entities::RoomSet *roomSet();

    storage::RoomDao *m_dao;
    std::unique_ptr<persistent_data_entities::RoomSet> m_roomSetPtr;
};

} // namespace storage_cache_impl
