#include "attachment_file_storage_impl/EngineEventHandler.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/Engine.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"

#include <QDebug>

namespace attachment_file_storage_impl {

EngineEventHandler::EngineEventHandler(attachment_file_storage::AttachmentFileStorage *storage,
                                       engine::Engine *engine)
    : QObject(storage)
    , m_storage(storage)
{
    connect(engine, &engine::Engine::engineEvent, this, &EngineEventHandler::onEngineEvent);
}

void EngineEventHandler::onEngineEvent(const engine::EngineEvent &event)
{
    using engine::EngineEventType;
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
        for (qint64 attachmentId :
             static_cast<const engine::UserDeletedEngineEvent &>(event).deletedAttachmentIds()) {
            m_storage->deleteAttachmentFile(attachmentId);
            qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
        }
        break;
    case EngineEventType::RoomDeleted:
        deleteAttachmentFiles(
            static_cast<const engine::RoomDeletedEngineEvent &>(event).deletedAttachmentIds());
        break;
    case EngineEventType::ChatHistoryCleared:
        deleteAttachmentFiles(static_cast<const engine::ChatHistoryClearedEngineEvent &>(event)
                                  .deletedAttachmentIds());
        break;
    case EngineEventType::AttachmentDeleted:
        m_storage->deleteAttachmentFile(
            static_cast<const engine::AttachmentDeletedEngineEvent &>(event).attachmentId());
        break;
    default:
        break;
    }
}

void EngineEventHandler::deleteAttachmentFiles(const QList<qint64> &attachmentIds)
{
    for (qint64 attachmentId : attachmentIds)
        m_storage->deleteAttachmentFile(attachmentId);
}

} // namespace attachment_file_storage_impl

#include "moc_EngineEventHandler.cpp"
