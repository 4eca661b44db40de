/*
 * Keeps, for each user whose summary was asked for, the unread message ids by room, and answers
 * later requests from memory. Write and read hooks patch the kept lists in place. An insert asks
 * the storage for the room's members so only they gain the id, while a membership change drops the
 * users it names so they query again. Each room list stays ascending without duplicates, and a
 * room whose list empties is erased.
 */
#include "storage_cache_impl/UnreadTextMessagesSummaryCache.h"

#include "serialization/ArgReader.h"
#include "storage/Storage.h"
#include "storage/TextMessageDao.h"
#include "storage/UserToRoomRelationDao.h"
#include "storage_cache_impl/ReadThrough.h"

#include <QDebug>

#include <algorithm>

using namespace persistent_data_entities;

namespace storage_cache_impl {

namespace {

// Needs ids ascending; inserts at the lower_bound position so the order holds, and skips an id
// already there. Example: {3, 7} plus 5 gives {3, 5, 7}; plus 7 again changes nothing.
void addId(QList<qint64> *ids, qint64 id)
{
    const auto it = std::lower_bound(ids->begin(), ids->end(), id);
    if (it == ids->end() || *it != id)
        ids->insert(it, id);
}

void removeId(QList<qint64> *ids, qint64 id)
{
    const auto it = std::lower_bound(ids->begin(), ids->end(), id);
    if (it != ids->end() && *it == id)
        ids->erase(it);
}

} // namespace

UnreadTextMessagesSummaryCache::UnreadTextMessagesSummaryCache(storage::TextMessageDao *source,
                                                               storage::Storage *storageCache)
    : m_source(source)
    , m_storageCache(storageCache)
{
}

UnreadTextMessagesSummary UnreadTextMessagesSummaryCache::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return UnreadTextMessagesSummary(
        userId, readThrough(&m_hash, userId, [this](qint64 id) {
            return m_source->unreadTextMessagesSummaryByUserId(id).unreadTextMessageIdsByRoomId();
        }));
}

void UnreadTextMessagesSummaryCache::onTextMessageInserted(const TextMessage &message)
{
    if (m_hash.isEmpty())
        return;
    const FlatSet<qint64> members = m_storageCache->userToRoomRelationDao()
                                        ->selectUserToRoomRelationsByRoomId(message.roomId())
                                        .userIds();
    const auto &readers = message.properties().textMessageReadTimestamps();
    // Only kept users are patched, and only those in the room; any other user gets the message
    // from the DAO on a first request.
    for (auto user = m_hash.begin(); user != m_hash.end(); ++user) {
        if (!members.contains(user.key()))
            continue;
        QList<qint64> &ids = (*user)[message.roomId()];
        if (readers.contains(user.key()))
            removeId(&ids, message.textMessageId());
        else
            addId(&ids, message.textMessageId());
        // Removes the list that operator[] may just have created, or one that removeId emptied, so
        // no empty room is kept.
        if (ids.isEmpty())
            user->remove(message.roomId());
    }
}

void UnreadTextMessagesSummaryCache::onTextMessageUpdated(const TextMessage &newMessage,
                                                          const TextMessage &oldMessage)
{
    // Order matters: with an unchanged id, inserting first and deleting after would take out the
    // id the new message just added.
    onTextMessageDeleted(oldMessage);
    onTextMessageInserted(newMessage);
}

void UnreadTextMessagesSummaryCache::onTextMessageDeleted(const TextMessage &message)
{
    for (RoomMap &rooms : m_hash) {
        const auto room = rooms.find(message.roomId());
        if (room == rooms.end())
            continue;
        removeId(&room.value(), message.textMessageId());
        if (room->isEmpty())
            rooms.erase(room);
    }
}

void UnreadTextMessagesSummaryCache::onTextMessagesRead(qint64 readerUserId,
                                                        const QList<qint64> &textMessageIds)
{
    const auto user = m_hash.find(readerUserId);
    if (user == m_hash.end())
        return;
    // Read ids are not grouped by room, so each is removed from every room of the reader; erase
    // returns the next room, which keeps the loop valid.
    for (auto room = user->begin(); room != user->end();) {
        for (qint64 id : textMessageIds)
            removeId(&room.value(), id);
        room = room->isEmpty() ? user->erase(room) : std::next(room);
    }
}

void UnreadTextMessagesSummaryCache::onAllTextMessagesInRoomRead(qint64 readerUserId, qint64 roomId)
{
    const auto user = m_hash.find(readerUserId);
    if (user != m_hash.end())
        user->remove(roomId);
}

void UnreadTextMessagesSummaryCache::onMembershipsChanged(const FlatSet<qint64> &userIds)
{
    for (qint64 userId : userIds)
        m_hash.remove(userId);
}

void UnreadTextMessagesSummaryCache::clear()
{
    m_hash.clear();
}

QByteArray UnreadTextMessagesSummaryCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_hash.cbegin(); it != m_hash.cend(); ++it)
        args.appendByteArray(UnreadTextMessagesSummary(it.key(), it.value()).toByteArray());
    return args.toByteArray();
}

bool UnreadTextMessagesSummaryCache::fromByteArray(const QByteArray &bytes)
{
    ArgReader reader(bytes);
    // Built aside and assigned only at the end, so a null summary or a reader error returns false
    // with m_hash untouched; a user id read twice keeps its last summary.
    QHash<qint64, RoomMap> hash;
    while (reader.hasNext()) {
        const UnreadTextMessagesSummary summary
            = UnreadTextMessagesSummary::fromByteArray(reader.readByteArray());
        if (summary.isNull())
            return false;
        hash.insert(summary.userId(), summary.unreadTextMessageIdsByRoomId());
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    m_hash = hash;
    return true;
}

} // namespace storage_cache_impl
