#pragma once

#include "entity_sets/FlatSet.h"
#include "summaries/UnreadTextMessagesSummary.h"
#include "text_messages/TextMessage.h"

#include <QHash>
#include <QList>
#include <QMap>

namespace storage {
class Storage;
class TextMessageDao;
} // namespace storage

namespace storage_cache_impl {

// For each user whose summary was asked for, the ids of the messages the user
// has not read, by room (ascending, no empty room). Kept right by the message
// write hooks; a user whose room memberships change is forgotten, since the
// rooms the summary covers change with them.
class UnreadTextMessagesSummaryCache
{
public:
    // Neither is owned; the storage gives the room members (its membership cache).
    UnreadTextMessagesSummaryCache(storage::TextMessageDao *source, storage::Storage *storageCache);

    // Read-through; never null. The user is kept only once the query succeeded.
    persistent_data_entities::UnreadTextMessagesSummary
    unreadTextMessagesSummaryByUserId(qint64 userId);

    void onTextMessageInserted(const persistent_data_entities::TextMessage &message);
    void onTextMessageUpdated(const persistent_data_entities::TextMessage &newMessage,
                              const persistent_data_entities::TextMessage &oldMessage);
    void onTextMessageDeleted(const persistent_data_entities::TextMessage &message);
    void onTextMessagesRead(qint64 readerUserId, const QList<qint64> &textMessageIds);
    void onAllTextMessagesInRoomRead(qint64 readerUserId, qint64 roomId);
    void onMembershipsChanged(const persistent_data_entities::FlatSet<qint64> &userIds);
    void clear();
    qint64 size() const { return m_hash.size(); }

    // One ByteArray per user: the user's summary in its own stored form.
    QByteArray toByteArray() const;
    // On false the cache keeps what it held.
    bool fromByteArray(const QByteArray &bytes);

private:
    using RoomMap = QMap<qint64, QList<qint64>>;

    storage::TextMessageDao *m_source;
    QHash<qint64, RoomMap> m_hash;
    storage::Storage *m_storageCache;
};

} // namespace storage_cache_impl
