/*
 * Implements the text message engine over storage: creation, update, bulk save, deletion, lookups,
 * paging and read timestamps. Creation and key changes first check that the author and room exist
 * and that a reply's parent is a stored top-level message in the same room. Writes then go through
 * the TextMessageDao and are announced as created, updated, deleted or marked-as-read events
 * through AtomicOperations. Multi-step writes run inside m_atomicOperations->run. Deletions are
 * handed to a TextMessageDeletion, which removes replies and attachments first. Reads mostly pass
 * through to the DAO, with room membership filters and page limits applied here.
 */
#include "engine_impl/TextMessageEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/LocalDataItemEngine.h"
#include "engine/RoomEngine.h"
#include "engine/TextMessageDeletedEngineEvent.h"
#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesMarkedAsReadEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine_impl/TextMessageDeletion.h"

#include "storage/RoomDao.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"
#include "storage/UserDao.h"

#include "prime/Clock.h"

#include <QDebug>

#include <algorithm>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// Rebuilds the message keeping every field except the properties and the last-modified time.
TextMessage withProperties(const TextMessage &textMessage, const TextMessageProperties &properties,
                           qint64 lastModifiedUtcMillis)
{
    return TextMessage(textMessage.textMessageId(), textMessage.userId(), textMessage.roomId(),
                       textMessage.parentTextMessageId(), textMessage.textMessageType(),
                       textMessage.textMarkupType(), textMessage.text(), properties,
                       textMessage.createdUtcMillis(), lastModifiedUtcMillis);
}

// The keys are the room's message ids, in ascending order because the map is a QMap.
QList<qint64> keysOf(const EntityIdToLastModifiedMap &map)
{
    return map.entityIdToLastModifiedUtcMillis.keys();
}

// The page that readPage(size) reads, at most maxTextMessagesPerPage long; a
// negative limit is refused with an empty page.
template<typename ReadPage> TextMessageSet page(int limit, ReadPage readPage)
{
    if (limit < 0) {
        qWarning() << "Negative page limit refused:" << limit;
        return TextMessageSet();
    }
    // Example: a limit of 0 passes through as a page size of 0, and a limit above
    // maxTextMessagesPerPage is cut to that maximum.
    return readPage(std::min(limit, TextMessageEngineImpl::maxTextMessagesPerPage));
}

} // namespace

// m_engine is kept to reach the sibling engines (attachments, rooms, user-room relations, local
// data items) at call time.
TextMessageEngineImpl::TextMessageEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : TextMessageEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    return m_storage->textMessageDao()->nextTextMessageId();
}

// A single check-and-insert, not wrapped in an atomic run; the created event is announced only
// when the insert happened.
void TextMessageEngineImpl::createTextMessage(const TextMessage &textMessage)
{
    if (!doCreateTextMessage(textMessage)) {
        qDebug() << "doCreateTextMessage failed";
        return;
    }
    m_atomicOperations->announce(
        this, engine::TextMessagesCreatedEngineEvent(TextMessageSet(textMessage), true));
}

// Refuses an id that is already stored, then a message whose keys do not fit. False means nothing
// was written and the reason was logged.
bool TextMessageEngineImpl::doCreateTextMessage(const TextMessage &textMessage)
{
    storage::TextMessageDao *dao = m_storage->textMessageDao();
    if (!dao->findTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        qCritical().noquote() << engine::textMessageAlreadyExistsText(textMessage.textMessageId());
        return false;
    }
    if (!fitsItsKeys(textMessage))
        return false;
    dao->insertTextMessage(textMessage);
    return true;
}

// Short-circuits: the parent is checked only once the author and room are known to exist.
bool TextMessageEngineImpl::fitsItsKeys(const TextMessage &textMessage)
{
    return authorAndRoomExist(textMessage) && parentFits(textMessage);
}

bool TextMessageEngineImpl::authorAndRoomExist(const TextMessage &textMessage)
{
    if (m_storage->userDao()->findUserByUserId(textMessage.userId()).isNull()) {
        qCritical().noquote() << engine::userNotFoundText(textMessage.userId());
        return false;
    }
    if (m_storage->roomDao()->findRoomByRoomId(textMessage.roomId()).isNull()) {
        qCritical().noquote() << engine::roomNotFoundText(textMessage.roomId());
        return false;
    }
    return true;
}

// A top-level message always fits. A reply must not name itself, and its parent must be stored, be
// top-level itself and be in the same room, so discussions are one level deep. Example: a message
// whose parent is reply 20 is refused, because 20 is in a discussion.
bool TextMessageEngineImpl::parentFits(const TextMessage &textMessage)
{
    if (!textMessage.isInDiscussion())
        return true;
    const qint64 parentId = textMessage.parentTextMessageId();
    if (parentId == textMessage.textMessageId()) {
        qCritical() << "A TextMessage cannot be its own parent:" << parentId;
        return false;
    }
    const TextMessage parent = findTextMessageByTextMessageId(parentId);
    if (parent.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(parentId);
        return false;
    }
    if (parent.isInDiscussion()) {
        qCritical().noquote() << engine::topLevelTextMessageExpectedText(parentId);
        return false;
    }
    if (parent.roomId() != textMessage.roomId()) {
        qCritical() << "Parent TextMessage is in another room:" << parentId;
        return false;
    }
    return true;
}

// Takes one clock reading for the created time, the last-modified time and the author's read time,
// and reserves the id before building the message.
qint64 TextMessageEngineImpl::createNewTextMessage(qint64 userId, qint64 roomId,
                                                   qint64 parentTextMessageId,
                                                   const TextMessageType &textMessageType,
                                                   const TextMarkupType &textMarkupType,
                                                   const QString &text,
                                                   const TextMessageProperties &properties)
{
    const qint64 now = Clock::current().utcMillis();
    // The author has read the message when writing it; read times sent along
    // are not the author's to set.
    TextMessageProperties ownProperties = properties;
    ownProperties.setTextMessageReadTimestamps(TextMessageReadTimestamps {{userId, now}});
    const qint64 textMessageId = nextTextMessageId();
    createTextMessage(TextMessage(textMessageId, userId, roomId, parentTextMessageId,
                                  textMessageType, textMarkupType, text, ownProperties, now, now));
    return textMessageId;
}

// A change of keys replaces the message with its cascade, hence all or nothing.
void TextMessageEngineImpl::updateTextMessage(const TextMessage &textMessage)
{
    // The event is announced inside the run and only when the update went through; otherwise
    // oldTextMessage stays default-constructed and is not used.
    m_atomicOperations->run([&] {
        TextMessage oldTextMessage;
        if (!doUpdateTextMessage(textMessage, &oldTextMessage))
            return;
        m_atomicOperations->announce(
            this,
            engine::TextMessagesUpdatedEngineEvent(TextMessageSet(textMessage),
                                                   TextMessageSet(oldTextMessage)));
    });
}

// With unchanged keys, the author and room are checked again and the row is updated in place. With
// changed keys, the stored message and its replies are deleted and the new one is inserted.
// oldTextMessage is written only on success.
bool TextMessageEngineImpl::doUpdateTextMessage(const TextMessage &textMessage,
                                                TextMessage *oldTextMessage)
{
    const TextMessage stored = findTextMessageByTextMessageId(textMessage.textMessageId());
    if (stored.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(textMessage.textMessageId());
        return false;
    }
    if (textMessage.hasSameKeys(stored)) {
        if (!authorAndRoomExist(textMessage))
            return false;
        m_storage->textMessageDao()->updateTextMessage(textMessage);
    } else if (!replaceWithChangedKeys(textMessage)) {
        return false;
    }
    *oldTextMessage = stored;
    return true;
}

// The keys are checked before anything is deleted, so a message whose new keys do not fit stays as
// stored. The delete goes through deleteTextMessage, so replies and attachments go with it, and
// their deletion events are announced before the insert.
bool TextMessageEngineImpl::replaceWithChangedKeys(const TextMessage &textMessage)
{
    qWarning() << "TextMessage database keys or parent changed";
    if (!fitsItsKeys(textMessage))
        return false;
    deleteTextMessage(textMessage.textMessageId());
    m_storage->textMessageDao()->insertTextMessage(textMessage);
    return true;
}

void TextMessageEngineImpl::saveTextMessages(const QList<TextMessage> &textMessages)
{
    m_atomicOperations->run([&] { doSaveTextMessages(textMessages); });
}

// Sends each incoming message down one of three paths by comparing it with the stored one. An
// absent message is created, one with changed keys is replaced and reported as created, and one
// with unchanged keys is updated. Results are kept in maps keyed by id, so events list messages in
// ascending id order and a duplicate id keeps only its last entry. Messages that fail are logged
// and left out of the events.
void TextMessageEngineImpl::doSaveTextMessages(const QList<TextMessage> &textMessages)
{
    QMap<qint64, TextMessage> created;
    QMap<qint64, TextMessage> updated;
    QMap<qint64, TextMessage> updatedOld;
    for (const TextMessage &textMessage : textMessages) {
        const qint64 id = textMessage.textMessageId();
        const TextMessage stored = findTextMessageByTextMessageId(id);
        if (stored.isNull()) {
            if (doCreateTextMessage(textMessage))
                created.insert(id, textMessage);
        } else if (!textMessage.hasSameKeys(stored)) {
            if (replaceWithChangedKeys(textMessage))
                created.insert(id, textMessage);
        } else {
            TextMessage oldTextMessage;
            if (doUpdateTextMessage(textMessage, &oldTextMessage)) {
                updated.insert(id, textMessage);
                updatedOld.insert(id, oldTextMessage);
            }
        }
    }
    // At most one created and one updated event per call; the created event passes false where
    // createTextMessage passes true.
    if (!created.isEmpty())
        m_atomicOperations->announce(
            this, engine::TextMessagesCreatedEngineEvent(TextMessageSet(created.values()), false));
    if (!updated.isEmpty())
        m_atomicOperations->announce(
            this,
            engine::TextMessagesUpdatedEngineEvent(TextMessageSet(updated.values()),
                                                   TextMessageSet(updatedOld.values())));
}

void TextMessageEngineImpl::deleteTextMessage(qint64 textMessageId)
{
    deleteTextMessages({textMessageId});
}

// One TextMessageDeletion serves the whole list, so each room's chart is read once. An id already
// removed as a reply of an earlier id is found missing, logged and skipped. Deletion events go out
// through m_atomicOperations within the same run.
void TextMessageEngineImpl::deleteTextMessages(const QList<qint64> &textMessageIds)
{
    m_atomicOperations->run([&] {
        TextMessageDeletion deletion(m_storage, m_engine->attachmentEngine(),
                                     [this](const engine::TextMessageDeletedEngineEvent &event) {
                                         m_atomicOperations->announce(this, event);
                                     });
        for (qint64 textMessageId : textMessageIds)
            deletion.deleteTextMessage(textMessageId);
    });
}

void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64 userId)
{
    deleteTextMessages(m_storage->textMessageDao()->selectTextMessageIdsByUserId(userId));
}

// Takes every message id in the room, ascending, from the last-modified map.
void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    deleteTextMessages(keysOf(textMessageIdToLastModifiedMap(roomId)));
}

void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(
    qint64 roomId, const EntityIdRange &range)
{
    deleteTextMessages(keysOf(textMessageIdToLastModifiedMap(roomId, range)));
}

TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
}

// lowerBound finds the first id not below the given one, so stepping back gives the largest
// smaller id in the room. Example: room ids {3, 7, 9} and id 7 give 3; id 3 sits at the beginning
// and gives the null message, as does an unknown id.
TextMessage TextMessageEngineImpl::findPreviousTextMessageInRoom(qint64 textMessageId)
{
    const TextMessage textMessage = findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return TextMessage();
    const QMap<qint64, qint64> map
        = textMessageIdToLastModifiedMap(textMessage.roomId()).entityIdToLastModifiedUtcMillis;
    auto it = map.lowerBound(textMessageId);
    if (it == map.cbegin())
        return TextMessage();
    return findTextMessageByTextMessageId((--it).key());
}

// Asks for a page of one with afterTextMessageId 0 and returns its only entry, or the null message
// when the page is empty.
TextMessage TextMessageEngineImpl::lastTextMessageInRoom(qint64 roomId)
{
    const TextMessageSet latest = selectLatestTextMessagesInRoom(roomId, 0, 1);
    return latest.isEmpty() ? TextMessage() : latest.list().last();
}

TextMessage TextMessageEngineImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_storage->textMessageDao()->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageEngineImpl::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    return m_storage->textMessageDao()->lastTopLevelTextMessageInRoom(roomId);
}

// Walks the author's ids in the room from the back and returns the first that is stored and
// top-level, or the null message if none is.
TextMessage TextMessageEngineImpl::lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId,
                                                                            qint64 roomId)
{
    const QList<qint64> ids
        = m_storage->textMessageDao()->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && !textMessage.isInDiscussion())
            return textMessage;
    }
    return TextMessage();
}

// The top-level id is put in front of the reply ids, so the backward walk returns the user's
// last-placed reply and falls back to the top-level message itself. When discussionTextMessageIds
// finds nothing, only the given id is checked.
TextMessage TextMessageEngineImpl::lastTextMessageOfUserInDiscussion(qint64 userId,
                                                                     qint64 topLevelTextMessageId)
{
    QList<qint64> ids = discussionTextMessageIds(topLevelTextMessageId);
    if (ids.isEmpty() || ids.first() != topLevelTextMessageId)
        ids.prepend(topLevelTextMessageId);
    for (auto it = ids.crbegin(); it != ids.crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && textMessage.userId() == userId)
            return textMessage;
    }
    return TextMessage();
}

// Keeps only messages in rooms the user is related to, in the order the DAO returned them.
TextMessageSet TextMessageEngineImpl::selectTextMessagesByTextMessageIdsForUser(
    const QList<qint64> &textMessageIds, qint64 userId)
{
    const TextMessageSet textMessages
        = m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(textMessageIds);
    const FlatSet<qint64> roomIds(m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId));
    QList<TextMessage> visible;
    for (const TextMessage &textMessage : textMessages) {
        if (roomIds.contains(textMessage.roomId()))
            visible.append(textMessage);
    }
    return TextMessageSet(visible);
}

TextMessageSet TextMessageEngineImpl::selectTextMessagesByRoomIdsAndTextMessageType(
    const QList<qint64> &roomIds, const TextMessageType &textMessageType)
{
    return m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndTextMessageType(
        roomIds, textMessageType);
}

IssueChart TextMessageEngineImpl::issueChart(const IssueFilter &issueFilter)
{
    return m_storage->textMessageDao()->issueChart(issueFilter);
}

// Rooms come from roomsByUserId on the room engine. Meetings are ordered by the start time in
// dateTimeDuration, and std::sort leaves the order of equal start times unspecified.
QList<qint64> TextMessageEngineImpl::meetingTextMessageIdsByUserId(qint64 userId)
{
    const QList<qint64> roomIds = m_engine->roomEngine()->roomsByUserId(userId).roomIds().list();
    QList<TextMessage> meetings
        = selectTextMessagesByRoomIdsAndTextMessageType(roomIds, TextMessageType::Meeting).list();
    std::sort(meetings.begin(), meetings.end(), [](const TextMessage &a, const TextMessage &b) {
        return a.properties().dateTimeDuration().dateTimeUtcMillis()
            < b.properties().dateTimeDuration().dateTimeUtcMillis();
    });
    QList<qint64> ids;
    ids.reserve(meetings.size());
    for (const TextMessage &meeting : meetings)
        ids.append(meeting.textMessageId());
    return ids;
}

EntityIdToLastModifiedMap
TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange &range)
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId, range);
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId)
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId);
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->discussionChartByRoomId(roomId);
}

// Empty, with a log line, when the id is not stored or names a reply; otherwise the reply ids from
// the room's discussion chart.
QList<qint64> TextMessageEngineImpl::discussionTextMessageIds(qint64 topLevelTextMessageId)
{
    const TextMessage textMessage = findTextMessageByTextMessageId(topLevelTextMessageId);
    if (textMessage.isNull()) {
        qCritical().noquote() << engine::textMessageNotFoundText(topLevelTextMessageId);
        return {};
    }
    if (textMessage.isInDiscussion()) {
        qCritical().noquote() << engine::topLevelTextMessageExpectedText(topLevelTextMessageId);
        return {};
    }
    return discussionChartByRoomId(textMessage.roomId())
        .childTextMessageIds(topLevelTextMessageId)
        .list();
}

// Returns each author once, in the order of their first reply; the top-level message's author
// counts only if they replied. Example: reply ids {4, 6, 9} with only 4 and 9 stored. 4 pairs with
// replies[0], 6 differs from replies[1] = 9 and is logged, then 9 pairs.
QList<qint64> TextMessageEngineImpl::discussionParticipantUserIds(qint64 topLevelTextMessageId)
{
    const QList<qint64> replyIds = discussionTextMessageIds(topLevelTextMessageId);
    const TextMessageSet replies
        = m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(replyIds);
    QList<qint64> userIds;
    qsizetype next = 0;
    for (qint64 replyId : replyIds) {
        // Both lists ascend, so one pass pairs them.
        if (next >= replies.size() || replies.at(next).textMessageId() != replyId) {
            qCritical().noquote() << engine::textMessageNotFoundText(replyId);
            continue;
        }
        const qint64 userId = replies.at(next++).userId();
        if (!userIds.contains(userId))
            userIds.append(userId);
    }
    return userIds;
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksum(qint64 roomId, int rangeSize)
{
    return m_storage->textMessageDao()->textMessageSummaryChecksum(roomId, rangeSize);
}

TextMessageSet TextMessageEngineImpl::selectLatestTextMessagesInRoom(qint64 roomId,
                                                                     qint64 afterTextMessageId,
                                                                     int limit)
{
    // The limit is checked and capped by page before storage is touched.
    return page(limit, [&](int pageSize) {
        return m_storage->textMessageDao()->selectLatestTextMessagesInRoom(
            roomId, afterTextMessageId, pageSize);
    });
}

TextMessageSet TextMessageEngineImpl::selectPreviousTextMessagesInRoom(qint64 roomId,
                                                                       qint64 parentTextMessageId,
                                                                       qint64 boundaryTextMessageId,
                                                                       int limit)
{
    return page(limit, [&](int pageSize) {
        return m_storage->textMessageDao()->selectPreviousTextMessagesInRoom(
            roomId, parentTextMessageId, boundaryTextMessageId, pageSize);
    });
}

TextMessageSet TextMessageEngineImpl::selectNextTextMessagesInRoom(qint64 roomId,
                                                                   qint64 parentTextMessageId,
                                                                   qint64 boundaryTextMessageId,
                                                                   int limit)
{
    return page(limit, [&](int pageSize) {
        return m_storage->textMessageDao()->selectNextTextMessagesInRoom(
            roomId, parentTextMessageId, boundaryTextMessageId, pageSize);
    });
}

void TextMessageEngineImpl::setTextMessageReadTimestamps(
    qint64 readerUserId, const QMap<qint64, qint64> &readTimestampsByTextMessageId)
{
    m_atomicOperations->run(
        [&] { doSetTextMessageReadTimestamps(readerUserId, readTimestampsByTextMessageId); });
}

// Only messages in the reader's rooms are changed; other messages and unknown ids are logged and
// skipped. Each change overwrites the reader's earlier timestamp and sets the message's
// last-modified time to now. Example: a sent value of -5 is stored as 0, and one later than now is
// stored as now.
void TextMessageEngineImpl::doSetTextMessageReadTimestamps(
    qint64 readerUserId, const QMap<qint64, qint64> &readTimestampsByTextMessageId)
{
    const FlatSet<qint64> readerRoomIds(
        m_engine->userToRoomRelationEngine()->roomIdsByUserId(readerUserId));
    const qint64 now = Clock::current().utcMillis();
    QList<TextMessage> changed;
    QList<TextMessage> old;
    for (auto it = readTimestampsByTextMessageId.cbegin();
         it != readTimestampsByTextMessageId.cend(); ++it) {
        const TextMessage stored = findTextMessageByTextMessageId(it.key());
        if (stored.isNull()) {
            qCritical().noquote() << engine::textMessageNotFoundText(it.key());
            continue;
        }
        if (!readerRoomIds.contains(stored.roomId())) {
            qCritical() << "Cannot set read timestamp because the reader is not related to the "
                           "room in which the text message is located.";
            continue;
        }
        TextMessageProperties properties = stored.properties();
        TextMessageReadTimestamps timestamps = properties.textMessageReadTimestamps();
        timestamps.insert(readerUserId, std::clamp(it.value(), qint64(0), now));
        properties.setTextMessageReadTimestamps(timestamps);
        const TextMessage textMessage = withProperties(stored, properties, now);
        m_storage->textMessageDao()->updateTextMessage(textMessage);
        changed.append(textMessage);
        old.append(stored);
    }
    if (!changed.isEmpty())
        m_atomicOperations->announce(
            this,
            engine::TextMessagesUpdatedEngineEvent(TextMessageSet(changed), TextMessageSet(old)));
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return m_storage->textMessageDao()->unreadTextMessagesSummaryByUserId(userId);
}

void TextMessageEngineImpl::markTextMessagesAsRead(const QList<qint64> &textMessageIds,
                                                   qint64 readerUserId)
{
    // The time is read once before the run, so the DAO and the local data items get the same
    // timestamp.
    const qint64 now = Clock::current().utcMillis();
    m_atomicOperations->run([&] {
        m_storage->textMessageDao()->setTextMessageReadTimestampsByTextMessageIds(
            textMessageIds, readerUserId, now);
        m_engine->localDataItemEngine()->saveTextMessagesReadTimestamps(textMessageIds, now);
        m_atomicOperations->announce(this,
                                     engine::TextMessagesMarkedAsReadEngineEvent(readerUserId));
    });
}

void TextMessageEngineImpl::markAllTextMessagesInRoomAsRead(qint64 roomId, qint64 readerUserId)
{
    const qint64 now = Clock::current().utcMillis();
    m_atomicOperations->run([&] {
        const QList<qint64> textMessageIds
            = m_storage->textMessageDao()->setReadTimestampsForUnreadTextMessagesInRoom(
                roomId, readerUserId, now);
        m_engine->localDataItemEngine()->saveTextMessagesReadTimestamps(textMessageIds, now);
        // The DAO returns only the ids it changed, and only those are passed to the local data
        // items; the event is announced even when that list is empty.
        m_atomicOperations->announce(this,
                                     engine::TextMessagesMarkedAsReadEngineEvent(readerUserId));
    });
}

QList<qint64> TextMessageEngineImpl::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    return m_storage->textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
}

qint64 TextMessageEngineImpl::textMessageCount()
{
    return m_storage->textMessageDao()->textMessageCount();
}

} // namespace engine_impl

#include "moc_TextMessageEngineImpl.cpp"
