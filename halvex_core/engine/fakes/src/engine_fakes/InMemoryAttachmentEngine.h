/*
 * Declares the attachment store that InMemoryEngine creates in its constructor, passing itself as
 * the owner. Attachment records live in a single map ordered by attachment id. The overrides below
 * take the place of the real attachment engine, so code under test can call it without a database.
 */
#pragma once

#include "engine/AttachmentEngine.h"

#include <QMap>

namespace engine_fakes {

class InMemoryEngine;

// Attachment records by id; createAttachment, updateAttachment and
// deleteAttachment announce their events. The rest answer empty.
class InMemoryAttachmentEngine : public engine::AttachmentEngine
{
public:
    // engine is the owning InMemoryEngine, which passes its own this here. The room and message
    // stores use the same kind of pointer to emit engineEvent and to count lookups.
    explicit InMemoryAttachmentEngine(InMemoryEngine *engine);

    void createAttachment(const persistent_data_entities::Attachment &attachment) override;
    persistent_data_entities::Attachment
    createNewAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize) override;
    void updateAttachment(const persistent_data_entities::Attachment &attachment) override;
    void setAttachmentState(qint64 attachmentId,
                            const persistent_data_entities::AttachmentState &state) override;
    void saveAttachments(const persistent_data_entities::AttachmentSet &attachments) override;
    void deleteAttachment(qint64 attachmentId) override;
    void deleteAttachmentsByRoomIdAndAttachmentIdRange(
        qint64 roomId, const persistent_data_entities::EntityIdRange &range) override;
    void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) override;
    persistent_data_entities::Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    persistent_data_entities::AttachmentSet
    selectAttachmentsByAttachmentIds(const QList<qint64> &attachmentIds) override;
    persistent_data_entities::EntityPageList attachmentIdRangeChecksums(qint64 roomId,
                                                                        int rangeSize) override;
    QByteArray attachmentSummaryChecksum(qint64 roomId, int rangeSize) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId,
                                  const persistent_data_entities::EntityIdRange &range) override;
    persistent_data_entities::EntityIdToLastModifiedMap
    attachmentIdToLastModifiedMap(qint64 roomId) override;
    qint64 attachmentCount() override;

private:
    // Owning engine; it is set from the constructor argument, which InMemoryEngine fills with
    // itself.
    InMemoryEngine *m_engine;
    // Stored attachments keyed by attachment id. QMap keeps its keys sorted, so iteration and
    // lastKey() follow ascending ids.
    QMap<qint64, persistent_data_entities::Attachment> m_attachments;
};

} // namespace engine_fakes
