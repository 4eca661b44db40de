#pragma once

#include "charts/DiscussionChart.h"

#include <QHash>

namespace storage { class TextMessageDao; }

namespace storage_cache_impl {

// Per room, the discussion chart, read once and then kept right message by
// message through the chart's own modifiers. A hook never loads a room.
class DiscussionChartCache
{
public:
    // The DAO is not owned.
    explicit DiscussionChartCache(storage::TextMessageDao *source);

    // Read-through.
    persistent_data_entities::DiscussionChart discussionChartByRoomId(qint64 roomId);

    void onTextMessageInserted(const persistent_data_entities::TextMessage &message);
    void onTextMessageUpdated(const persistent_data_entities::TextMessage &newMessage,
                              const persistent_data_entities::TextMessage &oldMessage);
    void onTextMessageDeleted(const persistent_data_entities::TextMessage &message);
    void removeRoom(qint64 roomId);
    void clear();
    qint64 size() const { return m_hash.size(); }

    // Pairs of Int64 room id and ByteArray chart.
    QByteArray toByteArray() const;
    // On false the cache keeps what it held.
    bool fromByteArray(const QByteArray &bytes);

private:
    storage::TextMessageDao *m_source;
    QHash<qint64, persistent_data_entities::DiscussionChart> m_hash;
};

} // namespace storage_cache_impl
