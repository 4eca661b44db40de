#pragma once

#include "charts/DiscussionChart.h"
#include "charts/IssueChart.h"
#include "charts/IssueFilter.h"
#include "entity_sets/EntityIdRange.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "enumerations/TextMarkupType.h"
#include "enumerations/TextMessageType.h"
#include "summaries/UnreadTextMessagesSummary.h"
#include "text_messages/TextMessageProperties.h"
#include "text_messages/TextMessageSet.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>

namespace engine {

// Chat messages: created, changed, saved in bulk, deleted with their
// discussions and attachments, marked as read; and the reads that page
// through rooms and discussions. Emits TextMessagesCreated, Updated, Deleted
// and MarkedAsRead, and the events of the cascades it runs.
class TextMessageEngine : public QObject
{
public:
    explicit TextMessageEngine(QObject *parent)
        : QObject(parent)
    {
    }

    virtual qint64 nextTextMessageId() = 0;
    // Stores the message exactly as built by the caller.
    virtual void createTextMessage(const persistent_data_entities::TextMessage &textMessage) = 0;
    // Builds, stamps and stores a message; returns its id, which is taken from
    // the counter also when the message is refused.
    virtual qint64
    createNewTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                         const persistent_data_entities::TextMessageType &textMessageType,
                         const persistent_data_entities::TextMarkupType &textMarkupType,
                         const QString &text,
                         const persistent_data_entities::TextMessageProperties &properties)
        = 0;
    virtual void updateTextMessage(const persistent_data_entities::TextMessage &textMessage) = 0;
    // Creates or updates each message, which already carries its id.
    virtual void saveTextMessages(const QList<persistent_data_entities::TextMessage> &textMessages)
        = 0;
    virtual void deleteTextMessage(qint64 textMessageId) = 0;
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range)
        = 0;
    // The null message when there is none.
    virtual persistent_data_entities::TextMessage
    findTextMessageByTextMessageId(qint64 textMessageId)
        = 0;
    virtual persistent_data_entities::TextMessage
    findPreviousTextMessageInRoom(qint64 textMessageId)
        = 0;
    virtual persistent_data_entities::TextMessage lastTextMessageInRoom(qint64 roomId) = 0;
    virtual persistent_data_entities::TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId,
                                                                                   qint64 roomId)
        = 0;
    virtual persistent_data_entities::TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) = 0;
    virtual persistent_data_entities::TextMessage
    lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
        = 0;
    virtual persistent_data_entities::TextMessage
    lastTextMessageOfUserInDiscussion(qint64 userId, qint64 topLevelTextMessageId)
        = 0;
    // Only the messages of rooms the user is a member of.
    virtual persistent_data_entities::TextMessageSet
    selectTextMessagesByTextMessageIdsForUser(const QList<qint64> &textMessageIds, qint64 userId)
        = 0;
    virtual persistent_data_entities::TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(
        const QList<qint64> &roomIds,
        const persistent_data_entities::TextMessageType &textMessageType)
        = 0;
    virtual persistent_data_entities::IssueChart
    issueChart(const persistent_data_entities::IssueFilter &issueFilter)
        = 0;
    // Ordered by the meetings' start.
    virtual QList<qint64> meetingTextMessageIdsByUserId(qint64 userId) = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId,
                                   const persistent_data_entities::EntityIdRange &range)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId)
        = 0;
    virtual persistent_data_entities::DiscussionChart discussionChartByRoomId(qint64 roomId) = 0;
    // The reply ids, ascending.
    virtual QList<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) = 0;
    // The authors of the replies in order of first appearance.
    virtual QList<qint64> discussionParticipantUserIds(qint64 topLevelTextMessageId) = 0;
    virtual QByteArray textMessageSummaryChecksum(qint64 roomId, int rangeSize) = 0;
    virtual persistent_data_entities::TextMessageSet
    selectLatestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int limit)
        = 0;
    virtual persistent_data_entities::TextMessageSet
    selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                     qint64 boundaryTextMessageId, int limit)
        = 0;
    virtual persistent_data_entities::TextMessageSet
    selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                 qint64 boundaryTextMessageId, int limit)
        = 0;
    // Read times by message id, as reported by the reader's client.
    virtual void
    setTextMessageReadTimestamps(qint64 readerUserId,
                                 const QMap<qint64, qint64> &readTimestampsByTextMessageId)
        = 0;
    virtual persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId)
        = 0;
    virtual void markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId)
        = 0;
    virtual void markAllTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId) = 0;
    virtual QList<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) = 0;
    virtual qint64 textMessageCount() = 0;
};

} // namespace engine
