/*
 * Declares the SQLite implementation of the attachment DAO. It inherits its statement frame from
 * DaoImplBase privately, so callers see only the storage::AttachmentDao interface, and it builds
 * records through the static fromRow.
 */
#pragma once

#include "storage/AttachmentDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// AttachmentDao over the table ATTACHMENT. The file name is stored as text,
// the file checksum (raw SHA-1 bytes) and the properties as blobs.
class AttachmentDaoImpl : public storage::AttachmentDao, private DaoImplBase
{
public:
    // Creates the table and its indexes when missing; throws StorageException.
    explicit AttachmentDaoImpl(DaoImplNeeds *daoImplNeeds);

    // Returns a fresh id for a new attachment; insertAttachment stores whatever id the entity
    // carries.
    qint64 nextAttachmentId() override;
    void insertAttachment(const persistent_data_entities::Attachment &attachment) override;
    void updateAttachment(const persistent_data_entities::Attachment &attachment) override;
    void deleteAttachmentByAttachmentId(qint64 attachmentId) override;
    void deleteAttachmentsByRoomId(qint64 roomId) override;
    persistent_data_entities::Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds) override;
    // Only ids inside the range, both ends included.
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId,
                                  const persistent_data_entities::EntityIdRange &range) override;
    // Every attachment of the room, whatever its id.
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId) override;
    persistent_data_entities::FlatSet<qint64> attachmentIdsByUserId(qint64 userId) override;
    void deleteAttachmentsByTextMessageId(qint64 textMessageId) override;
    // Works through the user's messages, so call it before those messages are deleted.
    void deleteAttachmentsByUserId(qint64 userId) override;
    QByteArray attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage) override;
    qint64 attachmentCount() override;
    persistent_data_entities::FlatSet<qint64> allAttachmentIds() override;

private:
    // Maps a SELECT * row back to an Attachment by column position.
    static persistent_data_entities::Attachment fromRow(const RowReader &row);
};

} // namespace storage_impl
