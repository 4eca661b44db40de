#pragma once

#include "storage/TextMessageDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// TextMessageDao over the table TEXT_MESSAGE. A message's text is stored as
// its UTF-8 bytes (a blob, although the column is declared TEXT); a reader's
// read time lives in the PROPERTIES blob, not in a column of its own.
class TextMessageDaoImpl : public storage::TextMessageDao, private DaoImplBase
{
public:
    // The most messages one page returns: a limit that is negative or larger
    // asks for this many, so no request reads a whole room into memory.
    static constexpr int maxTextMessagesPerPage = 1000;

    // Creates the table and its indexes when missing; throws StorageException.
    explicit TextMessageDaoImpl(DaoImplNeeds *daoImplNeeds);

    qint64 nextTextMessageId() override;
    void insertTextMessage(const persistent_data_entities::TextMessage &message) override;
    void updateTextMessage(const persistent_data_entities::TextMessage &message) override;
    void deleteTextMessageByTextMessageId(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::TextMessage
    findTextMessageByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId,
                                                                           qint64 roomId) override;
    persistent_data_entities::TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) override;
    persistent_data_entities::TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(
        const QList<qint64> &roomIds,
        const persistent_data_entities::TextMessageType &type) override;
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

private:
    static persistent_data_entities::TextMessage fromRow(const RowReader &row);
    // Adds the reader's read time to the stored properties of the message.
    void writeReadTimestamp(const SourcePlace &place, qint64 textMessageId,
                            const QByteArray &propertiesBlob, qint64 readerUserId,
                            qint64 readUtcMillis);
};

} // namespace storage_impl
