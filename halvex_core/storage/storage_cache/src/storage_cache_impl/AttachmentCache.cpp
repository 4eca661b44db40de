/*
 * Puts a cache in front of the attachment DAO with three parts: an LRU hash of whole attachments
 * with per-message id lists, a per-room id to last-modified map, and per-room summary checksums
 * derived from that map. Each single-row write runs on the DAO first and then notifies all three
 * parts. On update the old row is passed along as well, so both the previous and the new message
 * and room are patched. Bulk deletes, whose rows the cache cannot name, empty everything. Counts,
 * ids by user and all ids are not cached and go to the DAO each time.
 */
#include "storage_cache_impl/AttachmentCache.h"

#include "prime/ToStringBuilder.h"
#include "storage_cache_impl/AttachmentHash.h"
#include "storage_cache_impl/EntityIdToLastModifiedCache.h"
#include "storage_cache_impl/SummaryChecksumCache.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace storage_cache_impl {

// The checksum lambda captures this, so checksums are computed through
// attachmentIdToLastModifiedMap and reuse the room maps that cache has already filled.
AttachmentCache::AttachmentCache(storage::AttachmentDao *dao)
    : m_dao(dao)
    , m_attachmentHash(std::make_unique<AttachmentHash>(dao))
    , m_attachmentIdToLastModifiedCache(std::make_unique<EntityIdToLastModifiedCache>(
          [dao](qint64 roomId) { return dao->attachmentIdToLastModifiedMap(roomId); }))
    // Computed from this cache's own room maps, never from a query of its own.
    , m_attachmentSummaryChecksumCache(std::make_unique<SummaryChecksumCache>(
          [this](qint64 roomId) { return attachmentIdToLastModifiedMap(roomId); }))
{
}

AttachmentCache::~AttachmentCache() = default;

qint64 AttachmentCache::nextAttachmentId()
{
    return m_dao->nextAttachmentId();
}

// The DAO runs first, so if it throws, no cache has been touched. Afterwards the message's id list
// is dropped, the room map gains the entry and the checksum cache is told of the change.
void AttachmentCache::insertAttachment(const Attachment &attachment)
{
    m_dao->insertAttachment(attachment);
    m_attachmentHash->onAttachmentInsertedOrDeleted(attachment);
    m_attachmentIdToLastModifiedCache->onEntityInserted(attachment);
    m_attachmentSummaryChecksumCache->onEntityInsertedOrDeleted(attachment);
}

void AttachmentCache::updateAttachment(const Attachment &attachment)
{
    // The old row comes straight from the DAO. Its message and room tell which cached lists and
    // maps the change reaches.
    const Attachment oldAttachment = m_dao->findAttachmentByAttachmentId(attachment.attachmentId());
    if (oldAttachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId" << attachment.attachmentId();
        return;
    }
    // Both rows are handed on, so moving an attachment to another message or room patches both
    // sides.
    m_dao->updateAttachment(attachment);
    m_attachmentHash->onAttachmentUpdated(attachment, oldAttachment);
    m_attachmentIdToLastModifiedCache->onEntityUpdated(attachment, oldAttachment);
    m_attachmentSummaryChecksumCache->onEntityUpdated(attachment, oldAttachment);
}

void AttachmentCache::deleteAttachmentByAttachmentId(qint64 attachmentId)
{
    // The row is needed to learn its message and room, and reading it through the cache may be
    // answered from the hash. An unknown id returns without any DAO call.
    const Attachment attachment = findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return;
    m_dao->deleteAttachmentByAttachmentId(attachmentId);
    m_attachmentHash->onAttachmentInsertedOrDeleted(attachment);
    m_attachmentIdToLastModifiedCache->onEntityDeleted(attachment);
    m_attachmentSummaryChecksumCache->onEntityInsertedOrDeleted(attachment);
}

void AttachmentCache::deleteAttachmentsByRoomId(qint64 roomId)
{
    // Which messages and rooms lose attachments is unknown without a query, so all three caches
    // are emptied. Because this happens before the delete, a throwing DAO leaves empty caches that
    // refill from the database.
    clear();
    m_dao->deleteAttachmentsByRoomId(roomId);
}

Attachment AttachmentCache::findAttachmentByAttachmentId(qint64 attachmentId)
{
    return m_attachmentHash->find(attachmentId);
}

AttachmentSet AttachmentCache::selectAttachmentsByTextMessageId(qint64 textMessageId)
{
    return m_attachmentHash->selectAttachmentsByTextMessageId(textMessageId);
}

AttachmentSet AttachmentCache::selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
{
    return m_attachmentHash->selectAttachmentsByAttachmentIds(attachmentIds);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(qint64 roomId,
                                                                         const EntityIdRange &range)
{
    // The whole room map is loaded or reused, then cut down to the range.
    return m_attachmentIdToLastModifiedCache->entityIdToLastModifiedMap(roomId).subMap(range);
}

EntityIdToLastModifiedMap AttachmentCache::attachmentIdToLastModifiedMap(qint64 roomId)
{
    return m_attachmentIdToLastModifiedCache->entityIdToLastModifiedMap(roomId);
}

FlatSet<qint64> AttachmentCache::attachmentIdsByUserId(qint64 userId)
{
    // Not cached; every call is a DAO query.
    return m_dao->attachmentIdsByUserId(userId);
}

void AttachmentCache::deleteAttachmentsByTextMessageId(qint64 textMessageId)
{
    clear();
    m_dao->deleteAttachmentsByTextMessageId(textMessageId);
}

void AttachmentCache::deleteAttachmentsByUserId(qint64 userId)
{
    clear();
    m_dao->deleteAttachmentsByUserId(userId);
}

QByteArray AttachmentCache::attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage)
{
    // The page size is widened to qint64; the checksums are cut from the room's cached id map.
    return m_attachmentSummaryChecksumCache->summaryChecksum(roomId, qint64(attachmentsPerPage));
}

qint64 AttachmentCache::attachmentCount()
{
    return m_dao->attachmentCount();
}

FlatSet<qint64> AttachmentCache::allAttachmentIds()
{
    return m_dao->allAttachmentIds();
}

void AttachmentCache::clear()
{
    m_attachmentHash->clear();
    m_attachmentIdToLastModifiedCache->clear();
    // After this, every read refills its cache from the DAO.
    m_attachmentSummaryChecksumCache->clear();
}

QString AttachmentCache::toString() const
{
    return ToStringBuilder(QStringLiteral("AttachmentCache"))
        .addString(QStringLiteral("m_attachmentHash.toString()"), m_attachmentHash->toString())
        .addInt64(QStringLiteral("m_attachmentIdToLastModifiedCache.size()"),
                  m_attachmentIdToLastModifiedCache->size())
        .addInt64(QStringLiteral("m_attachmentSummaryChecksumCache.size()"),
                  m_attachmentSummaryChecksumCache->size())
        .toString();
}

} // namespace storage_cache_impl
