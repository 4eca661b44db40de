#include "storage_cache_impl/TextMessageHash.h"

#include "storage/TextMessageDao.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

TextMessageHash::TextMessageHash(storage::TextMessageDao *source)
    : m_source(source)
    , m_lru(capacity)
{
}

TextMessage TextMessageHash::find(qint64 textMessageId)
{
    return m_lru.getOrLoad(
        textMessageId, [this](qint64 id) { return m_source->findTextMessageByTextMessageId(id); });
}

TextMessage TextMessageHash::get(qint64 textMessageId)
{
    return m_lru.get(textMessageId);
}

void TextMessageHash::remove(qint64 textMessageId)
{
    m_lru.remove(textMessageId);
}

void TextMessageHash::clear()
{
    m_lru.clear();
}

qint64 TextMessageHash::size() const
{
    return m_lru.size();
}

void TextMessageHash::onTextMessageInsertedOrDeleted(const TextMessage &message)
{
    remove(message.textMessageId());
}

void TextMessageHash::onTextMessageUpdated(const TextMessage &newMessage,
                                           const TextMessage &oldMessage)
{
    remove(oldMessage.textMessageId());
    remove(newMessage.textMessageId());
}

TextMessageSet TextMessageHash::selectTextMessagesByTextMessageIds(const QList<qint64> &textMessageIds)
{
    QList<TextMessage> messages;
    for (qint64 textMessageId : textMessageIds) {
        const TextMessage message = find(textMessageId);
        if (!message.isNull())
            messages.append(message);
    }
    return TextMessageSet(messages);
}

} // namespace storage_cache_impl
