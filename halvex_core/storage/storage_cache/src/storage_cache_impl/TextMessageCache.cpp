#include "storage_cache_impl/TextMessageCache.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgReader.h"
#include "storage_cache_impl/DiscussionChartCache.h"
#include "storage_cache_impl/EntityIdToLastModifiedCache.h"
#include "storage_cache_impl/IssueChartCache.h"
#include "storage_cache_impl/SummaryChecksumCache.h"
#include "storage_cache_impl/TextMessageHash.h"
#include "storage_cache_impl/UnreadTextMessagesSummaryCache.h"
#include "storage_cache_impl/UserIdsByRoomIdCache.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace storage_cache_impl {

TextMessageCache::TextMessageCache(storage::TextMessageDao *dao, storage::Storage *storageCache)
    : m_dao(dao)
    , m_textMessageHash(std::make_unique<TextMessageHash>(dao))
    , m_textMessageIdToLastModifiedCache(std::make_unique<EntityIdToLastModifiedCache>(
          [dao](qint64 roomId) { return dao->textMessageIdToLastModifiedMap(roomId); }))
    , m_unreadTextMessagesSummaryCache(
          std::make_unique<UnreadTextMessagesSummaryCache>(dao, storageCache))
    // Computed from this cache's own room maps, never from a query of its own.
    , m_textMessageSummaryChecksumCache(std::make_unique<SummaryChecksumCache>(
          [this](qint64 roomId) { return textMessageIdToLastModifiedMap(roomId); }))
    , m_userIdsByRoomIdCache(std::make_unique<UserIdsByRoomIdCache>(dao))
    , m_discussionChartCache(std::make_unique<DiscussionChartCache>(dao))
    , m_issueChartCache(std::make_unique<IssueChartCache>(dao, storageCache))
{
}

TextMessageCache::~TextMessageCache() = default;

qint64 TextMessageCache::nextTextMessageId()
{
    return m_dao->nextTextMessageId();
}

void TextMessageCache::insertTextMessage(const TextMessage &message)
{
    if (!m_dao->findTextMessageByTextMessageId(message.textMessageId()).isNull()) {
        qCritical() << "TextMessage already exists in database.";
        return;
    }
    m_dao->insertTextMessage(message);
    if (m_dao->findTextMessageByTextMessageId(message.textMessageId()).isNull()) {
        qCritical() << "Could not insert TextMessage into database";
        dropAfterUnconfirmedWrite(message);
        return;
    }
    patchAfterInsert(message);
}

void TextMessageCache::updateTextMessage(const TextMessage &message)
{
    const TextMessage oldMessage = m_dao->findTextMessageByTextMessageId(message.textMessageId());
    if (oldMessage.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->updateTextMessage(message);
    if (m_dao->findTextMessageByTextMessageId(message.textMessageId()) != message) {
        qCritical() << "Could not update TextMessage in database.";
        dropAfterUnconfirmedWrite(oldMessage);
        dropAfterUnconfirmedWrite(message);
        return;
    }
    patchAfterUpdate(message, oldMessage);
}

void TextMessageCache::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    const TextMessage message = findTextMessageByTextMessageId(textMessageId);
    if (message.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_dao->deleteTextMessageByTextMessageId(textMessageId);
    patchAfterDelete(message);
}

void TextMessageCache::deleteTextMessagesByUserId(qint64 userId)
{
    clearAllCaches();
    m_dao->deleteTextMessagesByUserId(userId);
}

void TextMessageCache::deleteTextMessagesByRoomId(qint64 roomId)
{
    clearAllCaches();
    m_dao->deleteTextMessagesByRoomId(roomId);
}

void TextMessageCache::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId,
                                                                       const EntityIdRange &range)
{
    clearAllCaches();
    m_dao->deleteTextMessagesByRoomIdAndTextMessageIdRange(roomId, range);
}

TextMessage TextMessageCache::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_textMessageHash->find(textMessageId);
}

TextMessage TextMessageCache::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_dao->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageCache::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    return m_dao->lastTopLevelTextMessageInRoom(roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByRoomIdsAndTextMessageType(
    const QList<qint64> &roomIds, const TextMessageType &type)
{
    return m_dao->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, type);
}

IssueChart TextMessageCache::issueChart(const IssueFilter &filter)
{
    return m_issueChartCache->issueChart(filter);
}

QList<qint64> TextMessageCache::selectAllTextMessageIds()
{
    return m_dao->selectAllTextMessageIds();
}

QList<qint64> TextMessageCache::selectTextMessageIdsByUserId(qint64 userId)
{
    return m_dao->selectTextMessageIdsByUserId(userId);
}

QList<qint64> TextMessageCache::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_dao->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds)
{
    return m_textMessageHash->selectTextMessagesByTextMessageIds(textMessageIds);
}

EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(qint64 roomId)
{
    return m_textMessageIdToLastModifiedCache->entityIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(qint64 roomId,
                                                                           const EntityIdRange &range)
{
    return m_textMessageIdToLastModifiedCache->entityIdToLastModifiedMap(roomId).subMap(range);
}

QByteArray TextMessageCache::textMessageSummaryChecksum(qint64 roomId, int rangeSize)
{
    return m_textMessageSummaryChecksumCache->summaryChecksum(roomId, qint64(rangeSize));
}

TextMessageSet TextMessageCache::selectLatestTextMessagesInRoom(qint64 roomId,
                                                                qint64 afterTextMessageId, int limit)
{
    return m_dao->selectLatestTextMessagesInRoom(roomId, afterTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectPreviousTextMessagesInRoom(qint64 roomId,
                                                                  qint64 parentTextMessageId,
                                                                  qint64 boundaryTextMessageId,
                                                                  int limit)
{
    return m_dao->selectPreviousTextMessagesInRoom(roomId, parentTextMessageId,
                                                   boundaryTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectNextTextMessagesInRoom(qint64 roomId,
                                                              qint64 parentTextMessageId,
                                                              qint64 boundaryTextMessageId, int limit)
{
    return m_dao->selectNextTextMessagesInRoom(roomId, parentTextMessageId, boundaryTextMessageId,
                                               limit);
}

UnreadTextMessagesSummary TextMessageCache::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return m_unreadTextMessagesSummaryCache->unreadTextMessagesSummaryByUserId(userId);
}

void TextMessageCache::setTextMessageReadTimestampsByTextMessageIds(
    const QList<qint64> &textMessageIds, qint64 readerUserId, qint64 readUtcMillis)
{
    // Only the read times change, so every derived answer but the unread
    // summary stays right; the kept messages hold the old read times.
    m_dao->setTextMessageReadTimestampsByTextMessageIds(textMessageIds, readerUserId, readUtcMillis);
    m_textMessageHash->clear();
    m_unreadTextMessagesSummaryCache->onTextMessagesRead(readerUserId, textMessageIds);
}

QList<qint64> TextMessageCache::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId,
                                                                             qint64 readerUserId,
                                                                             qint64 readUtcMillis)
{
    const QList<qint64> readIds
        = m_dao->setReadTimestampsForUnreadTextMessagesInRoom(roomId, readerUserId, readUtcMillis);
    m_textMessageHash->clear();
    m_unreadTextMessagesSummaryCache->onAllTextMessagesInRoomRead(readerUserId, roomId);
    return readIds;
}

QList<qint64> TextMessageCache::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    return m_userIdsByRoomIdCache->userIds(roomId);
}

DiscussionChart TextMessageCache::discussionChartByRoomId(qint64 roomId)
{
    return m_discussionChartCache->discussionChartByRoomId(roomId);
}

qint64 TextMessageCache::textMessageCount()
{
    return m_dao->textMessageCount();
}

EntityIdRange TextMessageCache::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(
    qint64 roomId, const TimeRange &range)
{
    return m_dao->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(roomId, range);
}

void TextMessageCache::onMembershipsChanged(const FlatSet<qint64> &userIds)
{
    m_unreadTextMessagesSummaryCache->onMembershipsChanged(userIds);
}

void TextMessageCache::clearAllCaches()
{
    m_textMessageHash->clear();
    m_textMessageIdToLastModifiedCache->clear();
    m_unreadTextMessagesSummaryCache->clear();
    m_textMessageSummaryChecksumCache->clear();
    m_userIdsByRoomIdCache->clear();
    m_discussionChartCache->clear();
    m_issueChartCache->clear();
}

QString TextMessageCache::toString() const
{
    return ToStringBuilder(QStringLiteral("TextMessageCache"))
        .addInt64(QStringLiteral("m_textMessageHash.size()"), m_textMessageHash->size())
        .addInt64(QStringLiteral("m_textMessageIdToLastModifiedCache.size()"),
                  m_textMessageIdToLastModifiedCache->size())
        .addInt64(QStringLiteral("m_unreadTextMessagesSummaryCache.size()"),
                  m_unreadTextMessagesSummaryCache->size())
        .addInt64(QStringLiteral("m_textMessageSummaryChecksumCache.size()"),
                  m_textMessageSummaryChecksumCache->size())
        .addInt64(QStringLiteral("m_userIdsByRoomIdCache.size()"), m_userIdsByRoomIdCache->size())
        .addInt64(QStringLiteral("m_discussionChartCache.size()"), m_discussionChartCache->size())
        .addInt64(QStringLiteral("m_issueChartCache.size()"), m_issueChartCache->size())
        .toString();
}

QByteArray TextMessageCache::toByteArray() const
{
    ArgList args;
    args.appendByteArray(m_unreadTextMessagesSummaryCache->toByteArray());
    args.appendByteArray(m_discussionChartCache->toByteArray());
    args.appendByteArray(m_textMessageSummaryChecksumCache->toByteArray());
    return args.toByteArray();
}

bool TextMessageCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    if (!m_unreadTextMessagesSummaryCache->fromByteArray(reader.readByteArray()))
        return false;
    if (!m_discussionChartCache->fromByteArray(reader.readByteArray()))
        return false;
    if (!m_textMessageSummaryChecksumCache->fromByteArray(reader.readByteArray()))
        return false;
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    return true;
}

void TextMessageCache::patchAfterInsert(const TextMessage &message)
{
    m_textMessageHash->onTextMessageInsertedOrDeleted(message);
    m_unreadTextMessagesSummaryCache->onTextMessageInserted(message);
    m_textMessageIdToLastModifiedCache->onEntityInserted(message);
    m_textMessageSummaryChecksumCache->onEntityInsertedOrDeleted(message);
    m_userIdsByRoomIdCache->onTextMessageInserted(message);
    m_discussionChartCache->onTextMessageInserted(message);
    m_issueChartCache->onTextMessageInsertedOrDeleted(message);
}

void TextMessageCache::patchAfterUpdate(const TextMessage &newMessage, const TextMessage &oldMessage)
{
    m_textMessageHash->onTextMessageUpdated(newMessage, oldMessage);
    m_unreadTextMessagesSummaryCache->onTextMessageUpdated(newMessage, oldMessage);
    m_textMessageIdToLastModifiedCache->onEntityUpdated(newMessage, oldMessage);
    m_textMessageSummaryChecksumCache->onEntityUpdated(newMessage, oldMessage);
    m_userIdsByRoomIdCache->onTextMessageUpdated(newMessage, oldMessage);
    m_discussionChartCache->onTextMessageUpdated(newMessage, oldMessage);
    m_issueChartCache->onTextMessageUpdated(newMessage, oldMessage);
}

void TextMessageCache::patchAfterDelete(const TextMessage &message)
{
    m_textMessageHash->onTextMessageInsertedOrDeleted(message);
    m_unreadTextMessagesSummaryCache->onTextMessageDeleted(message);
    m_textMessageIdToLastModifiedCache->onEntityDeleted(message);
    m_textMessageSummaryChecksumCache->onEntityInsertedOrDeleted(message);
    m_userIdsByRoomIdCache->onTextMessageDeleted(message);
    m_discussionChartCache->onTextMessageDeleted(message);
    m_issueChartCache->onTextMessageInsertedOrDeleted(message);
}

void TextMessageCache::dropAfterUnconfirmedWrite(const TextMessage &message)
{
    // Whether the table holds the message, and in which form, is unknown:
    // nothing derived from its room or its id may be answered from memory.
    m_textMessageHash->remove(message.textMessageId());
    m_textMessageIdToLastModifiedCache->removeRoom(message.roomId());
    m_unreadTextMessagesSummaryCache->clear();
    m_textMessageSummaryChecksumCache->removeRoom(message.roomId());
    m_userIdsByRoomIdCache->removeRoom(message.roomId());
    m_discussionChartCache->removeRoom(message.roomId());
    m_issueChartCache->clear();
}

} // namespace storage_cache_impl
