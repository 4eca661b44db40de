#pragma once

#include "storage/AttachmentDao.h"

#include <memory>

namespace storage_cache_impl {

class AttachmentHash;
class EntityIdToLastModifiedCache;
class SummaryChecksumCache;

// The attachments: the most recently used ones whole, the attachment ids per
// text message, and per room the id to last-modified map and the summary
// checksums cut from it. Writes reach the DAO first; the bulk deletes forget
// everything before they run.
class AttachmentCache : public storage::AttachmentDao
{
public:
    // The DAO is not owned.
    explicit AttachmentCache(storage::AttachmentDao *dao);
    ~AttachmentCache() override;

    qint64 nextAttachmentId() override;
    void insertAttachment(const persistent_data_entities::Attachment &attachment) override;
    // An attachment that is not stored is logged and not written.
    void updateAttachment(const persistent_data_entities::Attachment &attachment) override;
    // An attachment that is not stored is no error: nothing is run.
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    persistent_data_entities::Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId,
                                  const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId) override;
    persistent_data_entities::FlatSet<qint64> attachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    void deleteAttachmentsByUserId(qint64 userId) override;
    QByteArray attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage) override;
    qint64 attachmentCount() override;
    persistent_data_entities::FlatSet<qint64> allAttachmentIds() override;

    void clear();
    QString toString() const;

private:
    storage::AttachmentDao *m_dao;
    std::unique_ptr<AttachmentHash> m_attachmentHash;
    std::unique_ptr<EntityIdToLastModifiedCache> m_attachmentIdToLastModifiedCache;
    std::unique_ptr<SummaryChecksumCache> m_attachmentSummaryChecksumCache;
};

} // namespace storage_cache_impl
