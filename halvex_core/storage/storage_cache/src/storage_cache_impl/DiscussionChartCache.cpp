/*
 * Caches one discussion chart per room in a hash. A room's chart is read from the text message DAO
 * on its first request and is afterwards patched by the message hooks instead of being read again.
 * The whole hash can also be turned into bytes and rebuilt from them.
 */
#include "storage_cache_impl/DiscussionChartCache.h"

#include "charts/DiscussionChartSerializer.h"
#include "serialization/ArgReader.h"
#include "storage/TextMessageDao.h"
#include "storage_cache_impl/ReadThrough.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace storage_cache_impl {

DiscussionChartCache::DiscussionChartCache(storage::TextMessageDao *source)
    : m_source(source)
{
}

DiscussionChart DiscussionChartCache::discussionChartByRoomId(qint64 roomId)
{
    // The answer is remembered even when it is null, so a room is read from the DAO at most once
    // until it is removed or the cache is cleared.
    return readThrough(&m_hash, roomId,
                       [this](qint64 id) { return m_source->discussionChartByRoomId(id); });
}

void DiscussionChartCache::onTextMessageInserted(const TextMessage &message)
{
    const auto it = m_hash.find(message.roomId());
    if (it != m_hash.end())
        it->onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message);
}

void DiscussionChartCache::onTextMessageUpdated(const TextMessage &newMessage,
                                                const TextMessage &oldMessage)
{
    // Removing the old message before adding the new one keeps the charts right when a message
    // moves to another room: the old room loses it and the new room gains it, each only if that
    // room is cached.
    onTextMessageDeleted(oldMessage);
    onTextMessageInserted(newMessage);
}

void DiscussionChartCache::onTextMessageDeleted(const TextMessage &message)
{
    const auto it = m_hash.find(message.roomId());
    if (it != m_hash.end())
        it->onTextMessageDeleted_usedByDiscussionChartCacheOnly(message);
}

void DiscussionChartCache::removeRoom(qint64 roomId)
{
    m_hash.remove(roomId);
}

void DiscussionChartCache::clear()
{
    m_hash.clear();
}

QByteArray DiscussionChartCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it) {
        // For two rooms the list reads Int64, ByteArray, Int64, ByteArray, in the hash's own
        // order, which does not matter because reading rebuilds a hash.
        args.appendInt64(it.key());
        args.appendByteArray(DiscussionChartSerializer::toByteArray(it.value()));
    }
    return args.toByteArray();
}

bool DiscussionChartCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    // Reading goes into a local hash that is assigned only at the end, so every failure returns
    // before m_hash is touched.
    QHash<qint64, DiscussionChart> hash;
    while (reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const DiscussionChart chart = DiscussionChartSerializer::fromByteArray(reader.readByteArray());
        if (chart.isNull())
            return false;
        hash.insert(roomId, chart);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    m_hash = hash;
    return true;
}

} // namespace storage_cache_impl
