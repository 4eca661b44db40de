#pragma once

#include "charts/DiscussionChart.h"
#include "charts/IssueChart.h"
#include "charts/IssueFilter.h"
#include "entity_sets/EntityIdRange.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "enumerations/TextMessageType.h"
#include "misc/TimeRange.h"
#include "summaries/UnreadTextMessagesSummary.h"
#include "text_messages/TextMessageSet.h"

#include <QList>

namespace storage {

// The TEXT_MESSAGE table: the messages of every room, top-level ones (parent
// id 0) and the replies of their discussions. Id ranges include both ends.
class TextMessageDao
{
public:
    virtual ~TextMessageDao() = default;

    // 1 for the first message; never reused, also across restarts.
    virtual qint64 nextTextMessageId() = 0;
    virtual void insertTextMessage(const persistent_data_entities::TextMessage &message) = 0;
    // Rewrites every column of the row with the message's id.
    virtual void updateTextMessage(const persistent_data_entities::TextMessage &message) = 0;
    virtual void deleteTextMessageByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range)
        = 0;
    // The null message when there is none.
    virtual persistent_data_entities::TextMessage
    findTextMessageByTextMessageId(qint64 textMessageId)
        = 0;
    // The author's message with the highest id in the room, reply or not.
    virtual persistent_data_entities::TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId,
                                                                                   qint64 roomId)
        = 0;
    virtual persistent_data_entities::TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) = 0;
    virtual persistent_data_entities::TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(
        const QList<qint64> &roomIds, const persistent_data_entities::TextMessageType &type)
        = 0;
    // The matching issues of the filter's rooms (all rooms when it names none).
    virtual persistent_data_entities::IssueChart
    issueChart(const persistent_data_entities::IssueFilter &filter)
        = 0;
    // Ascending.
    virtual QList<qint64> selectAllTextMessageIds() = 0;
    virtual QList<qint64> selectTextMessageIdsByUserId(qint64 userId) = 0;
    virtual QList<qint64> selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual persistent_data_entities::TextMessageSet
    selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId,
                                   const persistent_data_entities::EntityIdRange &range)
        = 0;
    // SHA-1 over the room's id pages of rangeSize entries (20 bytes).
    virtual QByteArray textMessageSummaryChecksum(qint64 roomId, int rangeSize) = 0;
    // The newest messages above the id, at most limit, ascending.
    virtual persistent_data_entities::TextMessageSet
    selectLatestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int limit)
        = 0;
    // The flow of the parent id (0: the top-level flow) just below / above the
    // boundary, at most limit, ascending; the boundary itself never.
    virtual persistent_data_entities::TextMessageSet
    selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                     qint64 boundaryTextMessageId, int limit)
        = 0;
    virtual persistent_data_entities::TextMessageSet
    selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                 qint64 boundaryTextMessageId, int limit)
        = 0;
    virtual persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId)
        = 0;
    // Records the reader's read time; the last-modified time stays.
    virtual void setTextMessageReadTimestampsByTextMessageIds(const QList<qint64> &textMessageIds,
                                                              qint64 readerUserId,
                                                              qint64 readUtcMillis)
        = 0;
    // Marks every message of the room the reader has not read; returns their
    // ids, ascending.
    virtual QList<qint64> setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId,
                                                                       qint64 readerUserId,
                                                                       qint64 readUtcMillis)
        = 0;
    // The distinct authors, ascending.
    virtual QList<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) = 0;
    // Never null, also for a room without messages.
    virtual persistent_data_entities::DiscussionChart discussionChartByRoomId(qint64 roomId) = 0;
    virtual qint64 textMessageCount() = 0;
    // The smallest top-level id created at or after the start and the largest
    // created before the end; null when either is missing.
    virtual persistent_data_entities::EntityIdRange
    topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId, const TimeRange &range)
        = 0;
};

} // namespace storage
