/*
 * Answers attachment reads from an LRU hash that loads misses from the DAO, together with a plain
 * hash from text message id to that message's attachment ids. A message's list is filled by one
 * DAO query, and the attachments it returns also go into the LRU. Later requests rebuild the set
 * id by id, reloading any attachment the LRU has evicted. Writes are handled by dropping the
 * attachment and its message's list rather than patching them.
 */
#include "storage_cache_impl/AttachmentHash.h"

#include "prime/ToStringBuilder.h"
#include "storage/AttachmentDao.h"

#include <QMap>

using namespace persistent_data_entities;

namespace storage_cache_impl {

AttachmentHash::AttachmentHash(storage::AttachmentDao *source)
    : m_source(source)
    , m_hash(capacity)
{
}

Attachment AttachmentHash::find(qint64 attachmentId)
{
    return m_hash.getOrLoad(
        attachmentId, [this](qint64 id) { return m_source->findAttachmentByAttachmentId(id); });
}

Attachment AttachmentHash::get(qint64 attachmentId)
{
    return m_hash.get(attachmentId);
}

void AttachmentHash::insert(const Attachment &attachment)
{
    m_hash.insert(attachment.attachmentId(), attachment);
}

void AttachmentHash::remove(qint64 attachmentId)
{
    m_hash.remove(attachmentId);
}

void AttachmentHash::onAttachmentInsertedOrDeleted(const Attachment &attachment)
{
    remove(attachment.attachmentId());
    m_textMessageIdToAttachmentIdsMap.remove(attachment.textMessageId());
}

void AttachmentHash::onAttachmentUpdated(const Attachment &newAttachment,
                                         const Attachment &oldAttachment)
{
    // Dropping by the old row clears the message it left, and dropping by the new row clears the
    // message it joined.
    onAttachmentInsertedOrDeleted(oldAttachment);
    onAttachmentInsertedOrDeleted(newAttachment);
}

AttachmentSet AttachmentHash::selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    // A QMap sorts by id and keeps one entry per id, so ids 7, 3, 7 give 3, then 7.
    QMap<qint64, Attachment> attachments;
    for (qint64 attachmentId : attachmentIds) {
        const Attachment attachment = find(attachmentId);
        if (!attachment.isNull())
            attachments.insert(attachmentId, attachment);
    }
    return AttachmentSet(attachments.values());
}

AttachmentSet AttachmentHash::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    const auto it = m_textMessageIdToAttachmentIdsMap.constFind(textMessageId);
    if (it != m_textMessageIdToAttachmentIdsMap.cend())
        return selectAttachmentsByAttachmentIds(QList<qint64>(it.value()));
    const AttachmentSet attachments = m_source->selectAttachmentsByTextMessageId(textMessageId);
    // The id list is stored even when empty, so a message without attachments is not queried again
    // until its list is dropped.
    m_textMessageIdToAttachmentIdsMap.insert(textMessageId, attachments.attachmentIds().list());
    for (const Attachment &attachment : attachments)
        insert(attachment);
    return attachments;
}

void AttachmentHash::clear()
{
    m_hash.clear();
    m_textMessageIdToAttachmentIdsMap.clear();
}

QString AttachmentHash::toString() const
{
    return ToStringBuilder(QStringLiteral("AttachmentHash"))
        .addInt64(QStringLiteral("m_hash.size()"), m_hash.size())
        .addInt64(QStringLiteral("m_textMessageIdToAttachmentIdsMap.size()"),
                  m_textMessageIdToAttachmentIdsMap.size())
        .toString();
}

} // namespace storage_cache_impl
