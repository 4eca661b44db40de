#pragma once

#include "engine/TextMessageEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

// A message's parent must be a stored top-level message of the same room, so
// that discussions stay one level deep; a message whose room, author or parent
// changes is checked as a new one before the old one goes. Deletion walks the
// replies without recursion and visits every message once, whatever the
// stored parents are.
class TextMessageEngineImpl : public engine::TextMessageEngine
{
    Q_OBJECT

public:
    // The largest page handed out, whatever limit a peer asks for.
    static constexpr int maxTextMessagesPerPage = 1000;

    // The engine becomes the parent.
    TextMessageEngineImpl(storage::Storage *storage, engine::Engine *engine);

    qint64 nextTextMessageId() override;
    void createTextMessage(const persistent_data_entities::TextMessage &textMessage) override;
    qint64 createNewTextMessage(
        qint64 userId, qint64 roomId, qint64 parentTextMessageId,
        const persistent_data_entities::TextMessageType &textMessageType,
        const persistent_data_entities::TextMarkupType &textMarkupType, const QString &text,
        const persistent_data_entities::TextMessageProperties &properties) override;
    void updateTextMessage(const persistent_data_entities::TextMessage &textMessage) override;
    void
    saveTextMessages(const QList<persistent_data_entities::TextMessage> &textMessages) override;
    void deleteTextMessage(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::TextMessage
    findTextMessageByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::TextMessage
    findPreviousTextMessageInRoom(qint64 textMessageId) override;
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
    // A negative limit is refused with an empty page; larger limits than
    // maxTextMessagesPerPage are cut to it.
    persistent_data_entities::TextMessageSet
    selectLatestTextMessagesInRoom(qint64 roomId, qint64 afterTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                     qint64 boundaryTextMessageId, int limit) override;
    persistent_data_entities::TextMessageSet
    selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                 qint64 boundaryTextMessageId, int limit) override;
    void setTextMessageReadTimestamps(
        qint64 readerUserId, const QMap<qint64, qint64> &readTimestampsByTextMessageId) override;
    persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void markTextMessagesAsRead(const QList<qint64> &textMessageIds, qint64 readerUserId) override;
    void markAllTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId) override;
    QList<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    qint64 textMessageCount() override;

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    // Whether the message may be stored under its keys: its author and room
    // exist, and its parent, if any, is another stored top-level message of
    // the same room. Logs the refusal.
    bool fitsItsKeys(const persistent_data_entities::TextMessage &textMessage);
    bool authorAndRoomExist(const persistent_data_entities::TextMessage &textMessage);
    bool parentFits(const persistent_data_entities::TextMessage &textMessage);
    bool doCreateTextMessage(const persistent_data_entities::TextMessage &textMessage);
    // Hands back the stored message when the update went through.
    bool doUpdateTextMessage(const persistent_data_entities::TextMessage &textMessage,
                             persistent_data_entities::TextMessage *oldTextMessage);
    // The stored message goes with its cascade and the new one takes its id;
    // refused as a whole when the new one does not fit its keys.
    bool replaceWithChangedKeys(const persistent_data_entities::TextMessage &textMessage);
    // Each id in the given order, with its replies and attachments.
    void deleteTextMessages(const QList<qint64> &textMessageIds);
    void doSaveTextMessages(const QList<persistent_data_entities::TextMessage> &textMessages);
    void doSetTextMessageReadTimestamps(qint64 readerUserId,
                                        const QMap<qint64, qint64> &readTimestampsByTextMessageId);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
