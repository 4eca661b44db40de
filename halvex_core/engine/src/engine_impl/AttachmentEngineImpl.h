#pragma once

#include "engine/AttachmentEngine.h"

namespace storage {
class Storage;
}

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace engine_impl {

class AtomicOperations;

class AttachmentEngineImpl : public engine::AttachmentEngine
{
    Q_OBJECT

public:
    // The engine becomes the parent.
    AttachmentEngineImpl(storage::Storage *storage, engine::Engine *engine);

    void createAttachment(const persistent_data_entities::Attachment &attachment) override;
    persistent_data_entities::Attachment
    createNewAttachment(qint64 textMessageId, const QString &fileName, qint64 fileSize) override;
    // An attachment whose message changes is moved in place, keeping its id,
    // its tasks and its file, or refused when it would not fit its message.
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

signals:
    void engineEvent(const engine::EngineEvent &event);

private:
    // Whether the attachment may belong to its message: the message is stored
    // and lies in the attachment's room. Logs the refusal.
    bool fitsItsTextMessage(const persistent_data_entities::Attachment &attachment);

    storage::Storage *m_storage;
    engine::Engine *m_engine;
    AtomicOperations *m_atomicOperations;
};

} // namespace engine_impl
