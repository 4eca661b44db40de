#pragma once

#include "attachments/AttachmentSet.h"
#include "entity_sets/EntityIdRange.h"
#include "entity_sets/EntityIdToLastModifiedMap.h"
#include "entity_sets/EntityPageList.h"
#include "enumerations/AttachmentState.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace engine {

// The records of files attached to messages. Emits AttachmentCreated,
// Updated and Deleted.
class AttachmentEngine : public QObject
{
public:
    explicit AttachmentEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // Stores the attachment exactly as built by the caller.
    virtual void createAttachment(const persistent_data_entities::Attachment &attachment) = 0;
    // A new attachment of the message; the null attachment when the message
    // is not stored.
    virtual persistent_data_entities::Attachment
    createNewAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize)
        = 0;
    virtual void updateAttachment(const persistent_data_entities::Attachment &attachment) = 0;
    virtual void setAttachmentState(qint64 attachmentId,
                                    const persistent_data_entities::AttachmentState &state)
        = 0;
    virtual void saveAttachments(const persistent_data_entities::AttachmentSet &attachments) = 0;
    virtual void deleteAttachment(qint64 attachmentId) = 0;
    virtual void deleteAttachmentsByRoomIdAndAttachmentIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range)
        = 0;
    // Keeps the id, the transfer tasks and the file.
    virtual void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) = 0;
    // The null attachment when there is none.
    virtual persistent_data_entities::Attachment findAttachmentByAttachmentId(qint64 attachmentId)
        = 0;
    virtual persistent_data_entities::AttachmentSet
    selectAttachmentsByTextMessageId(qint64 textMessageId)
        = 0;
    virtual persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds)
        = 0;
    virtual persistent_data_entities::EntityPageList attachmentIdRangeChecksums(qint64 roomId,
                                                                                int rangeSize)
        = 0;
    virtual QByteArray attachmentSummaryChecksum(qint64 roomId, int rangeSize) = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId,
                                  const persistent_data_entities::EntityIdRange &range)
        = 0;
    virtual persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId)
        = 0;
    virtual qint64 attachmentCount() = 0;
};

} // namespace engine
