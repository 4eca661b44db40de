/*
 * Caches each room's author ids, read through the DAO. An insert adds its author to the kept list,
 * while a delete, or an update that changes the message's keys, drops the room so the next request
 * queries again.
 */
#include "storage_cache_impl/UserIdsByRoomIdCache.h"

#include "storage/TextMessageDao.h"
#include "storage_cache_impl/ReadThrough.h"

#include <algorithm>

using namespace persistent_data_entities;

namespace storage_cache_impl {

UserIdsByRoomIdCache::UserIdsByRoomIdCache(storage::TextMessageDao *source)
    : m_source(source)
{
}

QList<qint64> UserIdsByRoomIdCache::userIds(qint64 roomId)
{
    return readThrough(&m_hash, roomId, [this](qint64 id) {
        return m_source->selectUserIdsWhoCreatedTextMessagesInRoom(id);
    });
}

void UserIdsByRoomIdCache::onTextMessageInserted(const TextMessage &message)
{
    // Loads the room if it is not kept, so operator[] below finds the DAO's list rather than a new
    // empty one.
    userIds(message.roomId());
    QList<qint64> &authors = m_hash[message.roomId()];
    if (authors.contains(message.userId()))
        return;
    authors.append(message.userId());
    // Sorting after the append keeps the list ascending: {2, 5} plus 3 becomes {2, 3, 5}.
    std::sort(authors.begin(), authors.end());
}

void UserIdsByRoomIdCache::onTextMessageUpdated(const TextMessage &newMessage,
                                                const TextMessage &oldMessage)
{
    if (newMessage.hasSameKeys(oldMessage))
        return;
    removeRoom(oldMessage.roomId());
    onTextMessageInserted(newMessage);
}

void UserIdsByRoomIdCache::onTextMessageDeleted(const TextMessage &message)
{
    removeRoom(message.roomId());
}

void UserIdsByRoomIdCache::removeRoom(qint64 roomId)
{
    m_hash.remove(roomId);
}

void UserIdsByRoomIdCache::clear()
{
    m_hash.clear();
}

} // namespace storage_cache_impl
