/*
 * Turns engine events into file work. Deleted users, rooms, chat histories and attachments queue
 * attachment ids, whose files are deleted only once the engine's writes commit. A rollback empties
 * the queue, so files of undone deletions stay. A created attachment has leftover files at its
 * id's path moved aside at once. The handler is owned by the storage it deletes through.
 */
#include "attachment_file_storage_impl/EngineEventHandler.h"

#include "attachment_file_storage/AttachmentFileServer.h"
#include "attachment_file_storage/AttachmentFileStorage.h"
#include "attachment_file_storage/AttachmentLeftovers.h"

#include "engine/AttachmentCreatedEngineEvent.h"
#include "engine/AttachmentDeletedEngineEvent.h"
#include "engine/ChatHistoryClearedEngineEvent.h"
#include "engine/Engine.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/UserDeletedEngineEvent.h"

#include "attachments/Attachment.h"

#include <QDebug>

#include <utility>

namespace attachment_file_storage_impl {

EngineEventHandler::EngineEventHandler(attachment_file_storage::AttachmentFileStorage *storage,
                                       attachment_file_storage::AttachmentFileServer *server)
    : QObject(storage)
    , m_storage(storage)
    , m_server(server)
{
    engine::Engine *engine = server->engine();
    // Every engine event reaches onEngineEvent; only the five types below act.
    connect(engine, &engine::Engine::engineEvent, this, &EngineEventHandler::onEngineEvent);
    connect(engine, &engine::Engine::writesCommitted, this,
            &EngineEventHandler::deleteCommittedDeletions);
    connect(engine, &engine::Engine::writesRolledBack, this,
            [this] { m_deletedAttachmentIds.clear(); });
}

void EngineEventHandler::onEngineEvent(const engine::EngineEvent &event)
{
    using engine::EngineEventType;
    switch (event.type().value()) {
    case EngineEventType::UserDeleted:
        deleteAttachmentFilesOnceCommitted(
            static_cast<const engine::UserDeletedEngineEvent &>(event).deletedAttachmentIds());
        break;
    case EngineEventType::RoomDeleted:
        deleteAttachmentFilesOnceCommitted(
            static_cast<const engine::RoomDeletedEngineEvent &>(event).deletedAttachmentIds());
        break;
    case EngineEventType::ChatHistoryCleared:
        deleteAttachmentFilesOnceCommitted(
            static_cast<const engine::ChatHistoryClearedEngineEvent &>(event).deletedAttachmentIds());
        break;
    case EngineEventType::AttachmentDeleted:
        deleteAttachmentFilesOnceCommitted(
            {static_cast<const engine::AttachmentDeletedEngineEvent &>(event).attachmentId()});
        break;
    case EngineEventType::AttachmentCreated:
        // Not deferred to commit: the new id has no committed row, so no file at its path can
        // belong to one.
        attachment_file_storage::AttachmentLeftovers::moveAsideFilesOf(
            m_server->attachmentsDirPath(),
            static_cast<const engine::AttachmentCreatedEngineEvent &>(event)
                .attachment()
                .attachmentId());
        break;
    default:
        break;
    }
}

void EngineEventHandler::deleteAttachmentFilesOnceCommitted(const QList<qint64> &attachmentIds)
{
    // Ids may repeat; a repeated delete is harmless because a file that is already gone counts as
    // deleted.
    m_deletedAttachmentIds.append(attachmentIds);
    // With no uncommitted writes pending, the files are deleted at once instead of waiting for
    // writesCommitted.
    if (!m_server->engine()->hasUncommittedWrites())
        deleteCommittedDeletions();
}

void EngineEventHandler::deleteCommittedDeletions()
{
    // The queue is emptied before the loop, so each queued id is deleted once and the next turn
    // starts with an empty queue.
    const QList<qint64> attachmentIds = std::exchange(m_deletedAttachmentIds, {});
    for (qint64 attachmentId : attachmentIds) {
        // Closes any pooled open file of the attachment, then removes the file and any folders
        // left empty.
        m_storage->deleteAttachmentFile(attachmentId);
        qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
    }
}

} // namespace attachment_file_storage_impl

#include "moc_EngineEventHandler.cpp"
