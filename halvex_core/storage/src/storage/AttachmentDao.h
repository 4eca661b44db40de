#pragma once

#include "attachments/AttachmentSet.h"
#include "entity_sets/EntityIdRange.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "entity_sets/FlatSet.h"

#include <QList>

namespace storage {

// The ATTACHMENT table: one row per file attached to a message; the message
// and room must exist, and a row a transfer task names cannot be deleted.
class AttachmentDao
{
public:
    virtual ~AttachmentDao() = default;

    // 1 for the first attachment; never reused, also across restarts.
    virtual qint64 nextAttachmentId() = 0;
    virtual void insertAttachment(const persistent_data_entities::Attachment &attachment) = 0;
    // Rewrites every column of the row with the attachment's id.
    virtual void updateAttachment(const persistent_data_entities::Attachment &attachment) = 0;
    virtual void deleteAttachmentByAttachmentId(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomId(qint64 roomId) = 0;
    // The null attachment when there is none.
    virtual persistent_data_entities::Attachment findAttachmentByAttachmentId(qint64 attachmentId)
        = 0;
    virtual persistent_data_entities::AttachmentSet
    selectAttachmentsByTextMessageId(qint64 textMessageId)
        = 0;
    virtual persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId,
                                  const persistent_data_entities::EntityIdRange &range)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId)
        = 0;
    // The attachments of every message the user wrote.
    virtual persistent_data_entities::FlatSet<qint64> attachmentIdsByUserId(qint64 userId) = 0;
    virtual void deleteAttachmentsByTextMessageId(qint64 textMessageId) = 0;
    virtual void deleteAttachmentsByUserId(qint64 userId) = 0;
    // SHA-1 over the room's id pages of attachmentsPerPage entries (20 bytes).
    virtual QByteArray attachmentSummaryChecksum(qint64 roomId, int attachmentsPerPage) = 0;
    virtual qint64 attachmentCount() = 0;
    // Every attachment's id: the files that no row owns are a crash's leftovers.
    virtual persistent_data_entities::FlatSet<qint64> allAttachmentIds() = 0;
};

} // namespace storage
