/*
 * Declares the message store that InMemoryEngine creates with itself as owner. Messages live in
 * one id-ordered map. The create, update and delete overrides work on that map and announce each
 * change through the owning engine. The remaining overrides keep the real engine's signatures, so
 * code under test can call them and get empty results or no effect.
 */
#pragma once

#include "engine/TextMessageEngine.h"

namespace engine_fakes {

class InMemoryEngine;

// Messages by id; createTextMessage, updateTextMessage and deleteTextMessage
// announce their events. The pages, charts, summaries and read marks answer
// empty.
class InMemoryTextMessageEngine : public engine::TextMessageEngine
{
public:
    explicit InMemoryTextMessageEngine(InMemoryEngine *engine);

    // The id is derived from the largest stored id, so it stays valid only until the next create.
    qint64 nextTextMessageId() override;
    void createTextMessage(const persistent_data_entities::TextMessage &textMessage) override;
    // Builds a message with the next id and the given fields, stores it through createTextMessage
    // and returns that id.
    qint64 createNewTextMessage(
        qint64 userId, qint64 roomId, qint64 parentTextMessageId,
        const persistent_data_entities::TextMessageType &textMessageType,
        const persistent_data_entities::TextMarkupType &textMarkupType, const QString &text,
        const persistent_data_entities::TextMessageProperties &properties) override;
    // The whole record is replaced; a partial update is not merged into the old one.
    void updateTextMessage(const persistent_data_entities::TextMessage &textMessage) override;
    // Declared for the interface; the body here ignores the list.
    void
    saveTextMessages(const QList<persistent_data_entities::TextMessage> &textMessages) override;
    // A missing id is a silent no-op.
    void deleteTextMessage(qint64 textMessageId) override;
    // This and the two other bulk deletes leave the map untouched and emit nothing.
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range) override;
    // This is the only read in this store that bumps InMemoryEngine's lookup counter.
    persistent_data_entities::TextMessage
    findTextMessageByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::TextMessage
    findPreviousTextMessageInRoom(qint64 textMessageId) override;
    // This and the other last-message finders return a default message, so callers see no message
    // even when the room has some.
    persistent_data_entities::TextMessage lastTextMessageInRoom(qint64 roomId) override;
    persistent_data_entities::TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId,
                                                                           qint64 roomId) override;
    persistent_data_entities::TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) override;
    persistent_data_entities::TextMessage
    lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    persistent_data_entities::TextMessage
    lastTextMessageOfUserInDiscussion(qint64 userId, qint64 topLevelTextMessageId) override;
    persistent_data_entities::TextMessageSet
    selectTextMessagesByTextMessageIdsForUser(const QList<qint64> &textMessageIds,
                                              qint64 userId) override;
    persistent_data_entities::TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(
        const QList<qint64> &roomIds,
        const persistent_data_entities::TextMessageType &textMessageType) override;
    persistent_data_entities::IssueChart
    issueChart(const persistent_data_entities::IssueFilter &issueFilter) override;
    QList<qint64> meetingTextMessageIdsByUserId(qint64 userId) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId,
                                   const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    textMessageIdToLastModifiedMap(qint64 roomId) override;
    persistent_data_entities::DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    QList<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) override;
    QList<qint64> discussionParticipantUserIds(qint64 topLevelTextMessageId) override;
    QByteArray textMessageSummaryChecksum(qint64 roomId, int rangeSize) override;
    // The paging calls return empty sets whatever the limit and boundary ids.
    persistent_data_entities::TextMessageSet
    selectLatestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                     qint64 boundaryTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                 qint64 boundaryTextMessageId, int limit) override;
    // Read timestamps and read marks are not kept, and the unread summary always comes back empty.
    void setTextMessageReadTimestamps(
        qint64 readerUserId, const QMap<qint64, qint64> &readTimestampsByTextMessageId) override;
    persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId) override;
    void markAllTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId) override;
    // Ascending, each author once.
    QList<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    // The count grows by one with each create of a new id and shrinks with each successful delete.
    qint64 textMessageCount() override;

private:
    // Owning engine, used to emit events and to count lookups.
    InMemoryEngine *m_engine;
    // Messages keyed by id, kept in ascending order.
    QMap<qint64, persistent_data_entities::TextMessage> m_textMessages;
};

} // namespace engine_fakes
