#pragma once

#include "charts/IssueChart.h"
#include "charts/IssueFilter.h"
#include "text_messages/TextMessage.h"

#include <QHash>

namespace storage {
class Storage;
class TextMessageDao;
} // namespace storage

namespace storage_cache_impl {

// Per filter, the issue chart the DAO computed; a filter without rooms is
// completed to the list of all rooms first, so it shares the entry of that
// explicit list. Any write of an issue message forgets every chart.
class IssueChartCache
{
public:
    // Neither is owned; the storage gives the list of all rooms (its room cache).
    IssueChartCache(storage::TextMessageDao *source, storage::Storage *storageCache);

    // Read-through.
    persistent_data_entities::IssueChart issueChart(const persistent_data_entities::IssueFilter &filter);

    void onTextMessageInsertedOrDeleted(const persistent_data_entities::TextMessage &message);
    void onTextMessageUpdated(const persistent_data_entities::TextMessage &newMessage,
                              const persistent_data_entities::TextMessage &oldMessage);
    void clear();
    qint64 size() const { return m_hash.size(); }

private:
    persistent_data_entities::IssueFilter withRoomsCompleted(
        const persistent_data_entities::IssueFilter &filter);

    storage::TextMessageDao *m_source;
    QHash<persistent_data_entities::IssueFilter, persistent_data_entities::IssueChart> m_hash;
    storage::Storage *m_storageCache;
};

} // namespace storage_cache_impl
