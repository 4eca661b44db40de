/*
 * Caches issue charts per completed filter, reading a missing one from the text message DAO, and
 * drops all of them whenever an issue message is written.
 */
#include "storage_cache_impl/IssueChartCache.h"

#include "storage/RoomDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"
#include "storage_cache_impl/ReadThrough.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

namespace {

bool isIssue(const TextMessage &message)
{
    return message.textMessageType() == TextMessageType::Issue;
}

} // namespace

IssueChartCache::IssueChartCache(storage::TextMessageDao *source, storage::Storage *storageCache)
    : m_source(source)
    , m_storageCache(storageCache)
{
}

IssueChart IssueChartCache::issueChart(const IssueFilter &filter)
{
    // For example, a filter with no rooms, while rooms 3 and 7 exist, is looked up as the same
    // filter with rooms [3, 7]. Once a room is added, the same request makes a new key, and the
    // old entry stays until the next clear.
    const IssueFilter key = withRoomsCompleted(filter);
    return readThrough(&m_hash, key,
                       [this](const IssueFilter &filter) { return m_source->issueChart(filter); });
}

void IssueChartCache::onTextMessageInsertedOrDeleted(const TextMessage &message)
{
    if (isIssue(message))
        clear();
}

void IssueChartCache::onTextMessageUpdated(const TextMessage &newMessage,
                                           const TextMessage &oldMessage)
{
    // Both sides are checked, so a message that becomes an issue or stops being one also clears
    // the cache.
    if (isIssue(oldMessage) || isIssue(newMessage))
        clear();
}

void IssueChartCache::clear()
{
    m_hash.clear();
}

IssueFilter IssueChartCache::withRoomsCompleted(const IssueFilter &filter)
{
    if (!filter.roomIds().isEmpty())
        return filter;
    const QList<qint64> allRoomIds = m_storageCache->roomDao()->selectAllRooms().roomIds().list();
    return IssueFilter(filter.userIds(), allRoomIds, filter.issueAssigneeUserIds(),
                       filter.issueTypes(), filter.issueStatuses(), filter.priorities(),
                       filter.includeUnassigned());
}

} // namespace storage_cache_impl
