#pragma once

#include "storage/TextMessageDao.h"

#include <memory>

namespace storage { class Storage; }

namespace storage_cache_impl {

class DiscussionChartCache;
class EntityIdToLastModifiedCache;
class IssueChartCache;
class SummaryChecksumCache;
class TextMessageHash;
class UnreadTextMessagesSummaryCache;
class UserIdsByRoomIdCache;

// The text messages: whole messages in a bounded LRU, and per room or user the
// derived answers that synchronisation asks for most (id to last-modified
// maps, summary checksums, unread summaries, authors, discussion and issue
// charts). Every write goes to the DAO first and then patches or drops what
// it affects; reads that are not kept pass straight through.
//
// Single writes are checked against the table before and after: a refused
// write is logged and returns normally, and a write whose outcome cannot be
// confirmed drops what it may have affected.
class TextMessageCache : public storage::TextMessageDao
{
public:
    // Neither is owned; through the storage cache the sub-caches reach the
    // membership and room caches.
    TextMessageCache(storage::TextMessageDao *dao, storage::Storage *storageCache);
    ~TextMessageCache() override;

    qint64 nextTextMessageId() override;
    void insertTextMessage(const persistent_data_entities::TextMessage &message) override;
    void updateTextMessage(const persistent_data_entities::TextMessage &message) override;
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::TextMessage findTextMessageByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId,
                                                                           qint64 roomId) override;
    persistent_data_entities::TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) override;
    persistent_data_entities::TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(
        const QList<qint64> &roomIds, const persistent_data_entities::TextMessageType &type) override;
    persistent_data_entities::IssueChart
    issueChart(const persistent_data_entities::IssueFilter &filter) override;
    QList<qint64> selectAllTextMessageIds() override;
    QList<qint64> selectTextMessageIdsByUserId(qint64 userId) override;
    QList<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    persistent_data_entities::TextMessageSet
    selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId,
                                   const persistent_data_entities::EntityIdRange &range) override;
    QByteArray textMessageSummaryChecksum(qint64 roomId, int rangeSize) override;
    persistent_data_entities::TextMessageSet
    selectLatestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                     qint64 boundaryTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                 qint64 boundaryTextMessageId, int limit) override;
    persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void setTextMessageReadTimestampsByTextMessageIds(const QList<qint64> &textMessageIds,
                                                      qint64 readerUserId,
                                                      qint64 readUtcMillis) override;
    QList<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 readerUserId,
                                                               qint64 readUtcMillis) override;
    QList<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    persistent_data_entities::DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    qint64 textMessageCount() override;
    persistent_data_entities::EntityIdRange
    topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                          const TimeRange &range) override;

    // The users whose room memberships changed lose their unread summaries.
    void onMembershipsChanged(const persistent_data_entities::FlatSet<qint64> &userIds);
    void clearAllCaches();
    QString toString() const;

    // The snapshot payload: the unread summaries, the discussion charts and
    // the summary checksums, three ByteArray entries.
    QByteArray toByteArray() const;
    // On false some sub-caches may hold part of the bytes; the caller clears.
    bool fromByteArray(const QByteArray &bytes);

private:
    void patchAfterInsert(const persistent_data_entities::TextMessage &message);
    void patchAfterUpdate(const persistent_data_entities::TextMessage &newMessage,
                          const persistent_data_entities::TextMessage &oldMessage);
    void patchAfterDelete(const persistent_data_entities::TextMessage &message);
    void dropAfterUnconfirmedWrite(const persistent_data_entities::TextMessage &message);

    storage::TextMessageDao *m_dao;
    std::unique_ptr<TextMessageHash> m_textMessageHash;
    std::unique_ptr<EntityIdToLastModifiedCache> m_textMessageIdToLastModifiedCache;
    std::unique_ptr<UnreadTextMessagesSummaryCache> m_unreadTextMessagesSummaryCache;
    std::unique_ptr<SummaryChecksumCache> m_textMessageSummaryChecksumCache;
    std::unique_ptr<UserIdsByRoomIdCache> m_userIdsByRoomIdCache;
    std::unique_ptr<DiscussionChartCache> m_discussionChartCache;
    std::unique_ptr<IssueChartCache> m_issueChartCache;
};

} // namespace storage_cache_impl
