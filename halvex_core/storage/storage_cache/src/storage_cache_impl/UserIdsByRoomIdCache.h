#pragma once

#include "text_messages/TextMessage.h"

#include <QHash>
#include <QList>

namespace storage { class TextMessageDao; }

namespace storage_cache_impl {

// Per room, the ascending ids of the users who wrote messages there.
class UserIdsByRoomIdCache
{
public:
    // The DAO is not owned.
    explicit UserIdsByRoomIdCache(storage::TextMessageDao *source);

    // Read-through; an empty list is kept too.
    QList<qint64> userIds(qint64 roomId);

    // Loads a room that is not kept: the DAO already holds the new message.
    void onTextMessageInserted(const persistent_data_entities::TextMessage &message);
    void onTextMessageUpdated(const persistent_data_entities::TextMessage &newMessage,
                              const persistent_data_entities::TextMessage &oldMessage);
    // The deleted message may have been its author's last one in the room.
    void onTextMessageDeleted(const persistent_data_entities::TextMessage &message);
    void removeRoom(qint64 roomId);
    void clear();
    qint64 size() const { return m_hash.size(); }

private:
    storage::TextMessageDao *m_source;
    QHash<qint64, QList<qint64>> m_hash;
};

} // namespace storage_cache_impl
