#pragma once

#include "storage_cache_impl/LruHash.h"
#include "text_messages/TextMessageSet.h"

namespace storage { class TextMessageDao; }

namespace storage_cache_impl {

// The most recently used text messages, whole, by id; a missing message is
// never remembered, so asking again asks the DAO again.
class TextMessageHash
{
public:
    static constexpr qint64 capacity = 10240;

    // The DAO is not owned.
    explicit TextMessageHash(storage::TextMessageDao *source);

    // Read-through: a stored message is kept after the DAO found it.
    persistent_data_entities::TextMessage find(qint64 textMessageId);
    // Only what is kept, without a DAO call; the null message on a miss.
    persistent_data_entities::TextMessage get(qint64 textMessageId);
    void remove(qint64 textMessageId);
    void clear();
    qint64 size() const;

    void onTextMessageInsertedOrDeleted(const persistent_data_entities::TextMessage &message);
    void onTextMessageUpdated(const persistent_data_entities::TextMessage &newMessage,
                              const persistent_data_entities::TextMessage &oldMessage);

    // One find per id in list order, missing ones skipped; ascending, each once.
    persistent_data_entities::TextMessageSet
    selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds);

private:
    storage::TextMessageDao *m_source;
    LruHash<persistent_data_entities::TextMessage> m_lru;
};

} // namespace storage_cache_impl
