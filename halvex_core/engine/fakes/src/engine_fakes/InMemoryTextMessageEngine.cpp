/*
 * Keeps text messages in a map ordered by message id and answers the message engine's calls from
 * it. Creating, updating and deleting a single message first change the map and then emit one
 * engineEvent through the owning engine, carrying the message sets a listener needs. Single
 * lookups by id count toward the engine's lookup counter. Bulk writes, read marks, pages, charts
 * and checksums are accepted but neither read nor change the map.
 */
#include "engine_fakes/InMemoryTextMessageEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/TextMessageDeletedEngineEvent.h"
#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"

using namespace persistent_data_entities;

namespace engine_fakes {

InMemoryTextMessageEngine::InMemoryTextMessageEngine(InMemoryEngine *engine)
    : TextMessageEngine(engine)
    , m_engine(engine)
{
}

// Returns the largest id plus one, or 1 when the map is empty. Nothing is reserved, so two calls
// before a create return the same id, and deleting the top message lets its id be issued again.
qint64 InMemoryTextMessageEngine::nextTextMessageId()
{
    return m_textMessages.isEmpty() ? 1 : m_textMessages.lastKey() + 1;
}

void InMemoryTextMessageEngine::createTextMessage(const TextMessage &textMessage)
{
    // An existing message with the same id is overwritten, yet the event still reports a creation.
    m_textMessages.insert(textMessage.textMessageId(), textMessage);
    // The set holds just this message, and the second argument is false for every creation made
    // here.
    emit m_engine->engineEvent(
        engine::TextMessagesCreatedEngineEvent(TextMessageSet(textMessage), false));
}

qint64 InMemoryTextMessageEngine::createNewTextMessage(qint64 userId, qint64 roomId,
                                                       qint64 parentTextMessageId,
                                                       const TextMessageType &textMessageType,
                                                       const TextMarkupType &textMarkupType,
                                                       const QString &text,
                                                       const TextMessageProperties &properties)
{
    const qint64 textMessageId = nextTextMessageId();
    // createTextMessage stores and announces the message before the id is returned, so a handler
    // of the event can already find the message by this id.
    createTextMessage(TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                                  textMessageType, textMarkupType, text, properties, 0, 0));
    return textMessageId;
}

void InMemoryTextMessageEngine::updateTextMessage(const TextMessage &textMessage)
{
    const TextMessage oldTextMessage = m_textMessages.value(textMessage.textMessageId());
    // Updating an id that is not stored is ignored and emits nothing.
    if (oldTextMessage.isNull())
        return;
    m_textMessages.insert(textMessage.textMessageId(), textMessage);
    // The event is emitted even when the new message equals the old one. It gets the new message
    // and the replaced message, each in a one-element set.
    emit m_engine->engineEvent(engine::TextMessagesUpdatedEngineEvent(
        TextMessageSet(textMessage), TextMessageSet(oldTextMessage)));
}

// Stores nothing and emits nothing.
void InMemoryTextMessageEngine::saveTextMessages(const QList<TextMessage> &) { }

void InMemoryTextMessageEngine::deleteTextMessage(qint64 textMessageId)
{
    // take() both removes and returns the message. For an unknown id it returns a default message,
    // whose isNull() suppresses the event.
    const TextMessage textMessage = m_textMessages.take(textMessageId);
    if (!textMessage.isNull())
        emit m_engine->engineEvent(engine::TextMessageDeletedEngineEvent(textMessage));
}

// The call is accepted and ignored: this user's messages stay in the map.
void InMemoryTextMessageEngine::deleteTextMessagesByUserId(qint64) { }

void InMemoryTextMessageEngine::deleteTextMessagesByRoomId(qint64) { }

void InMemoryTextMessageEngine::deleteTextMessagesByRoomIdAndTextMessageIdRange(
    qint64, const EntityIdRange &)
{
}

TextMessage InMemoryTextMessageEngine::findTextMessageByTextMessageId(qint64 textMessageId)
{
    // The lookup is counted even when the id is missing and a default message is returned.
    m_engine->countLookup();
    return m_textMessages.value(textMessageId);
}

TextMessage InMemoryTextMessageEngine::findPreviousTextMessageInRoom(qint64)
{
    return {};
}

TextMessage InMemoryTextMessageEngine::lastTextMessageInRoom(qint64)
{
    return {};
}

TextMessage InMemoryTextMessageEngine::lastTextMessageByUserIdAndRoomId(qint64, qint64)
{
    return {};
}

TextMessage InMemoryTextMessageEngine::lastTopLevelTextMessageInRoom(qint64)
{
    return {};
}

TextMessage InMemoryTextMessageEngine::lastTopLevelTextMessageByUserIdAndRoomId(qint64, qint64)
{
    return {};
}

TextMessage InMemoryTextMessageEngine::lastTextMessageOfUserInDiscussion(qint64, qint64)
{
    return {};
}

TextMessageSet
InMemoryTextMessageEngine::selectTextMessagesByTextMessageIdsForUser(const QList<qint64> &, qint64)
{
    return {};
}

TextMessageSet
InMemoryTextMessageEngine::selectTextMessagesByRoomIdsAndTextMessageType(const QList<qint64> &,
                                                                         const TextMessageType &)
{
    return {};
}

IssueChart InMemoryTextMessageEngine::issueChart(const IssueFilter &)
{
    return {};
}

QList<qint64> InMemoryTextMessageEngine::meetingTextMessageIdsByUserId(qint64)
{
    return {};
}

EntityIdToLastModifiedMap
InMemoryTextMessageEngine::textMessageIdToLastModifiedMap(qint64, const EntityIdRange &)
{
    return {};
}

EntityIdToLastModifiedMap InMemoryTextMessageEngine::textMessageIdToLastModifiedMap(qint64)
{
    return {};
}

DiscussionChart InMemoryTextMessageEngine::discussionChartByRoomId(qint64)
{
    return {};
}

QList<qint64> InMemoryTextMessageEngine::discussionTextMessageIds(qint64)
{
    return {};
}

QList<qint64> InMemoryTextMessageEngine::discussionParticipantUserIds(qint64)
{
    return {};
}

QByteArray InMemoryTextMessageEngine::textMessageSummaryChecksum(qint64, int)
{
    return {};
}

TextMessageSet InMemoryTextMessageEngine::selectLatestTextMessagesInRoom(qint64, qint64, int)
{
    return {};
}

TextMessageSet InMemoryTextMessageEngine::selectPreviousTextMessagesInRoom(qint64, qint64, qint64,
                                                                           int)
{
    return {};
}

TextMessageSet InMemoryTextMessageEngine::selectNextTextMessagesInRoom(qint64, qint64, qint64, int)
{
    return {};
}

void InMemoryTextMessageEngine::setTextMessageReadTimestamps(qint64, const QMap<qint64, qint64> &)
{
}

UnreadTextMessagesSummary InMemoryTextMessageEngine::unreadTextMessagesSummaryByUserId(qint64)
{
    return {};
}

void InMemoryTextMessageEngine::markTextMessagesAsRead(const QList<qint64> &, qint64) { }

void InMemoryTextMessageEngine::markAllTextMessagesInRoomAsRead(qint64, qint64) { }

QList<qint64> InMemoryTextMessageEngine::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    FlatSet<qint64> userIds;
    // Scans every stored message. A room with no messages gives an empty list, and FlatSet drops
    // repeated authors, so messages by users 5, 3 and 5 give two ids.
    for (const TextMessage &textMessage : std::as_const(m_textMessages)) {
        if (textMessage.roomId() == roomId)
            userIds.insert(textMessage.userId());
    }
    return userIds.list();
}

qint64 InMemoryTextMessageEngine::textMessageCount()
{
    // Counts the messages of all rooms together.
    return m_textMessages.size();
}

} // namespace engine_fakes
