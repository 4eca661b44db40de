/*
 * Adds one uploaded file as an attachment of a text message for the Web API. start checks disk
 * space and either refuses at once or sends a create-attachment request through the handler's
 * request path. The response comes back to onResponseCreated, which either finishes with an error
 * or completes the attachment. Completing it records the upload's checksum with the state "upload
 * in progress", copies the temporary file into attachment storage, and sets the final state from
 * the result of the copy.
 */
#include "impl/AddAttachmentTask.h"

#include "impl/JsonRequestHandler.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"
#include "attachment_file_storage/AttachmentFileStorage.h"

#include "HalvexServer.h"

#include "messages/attachments/CreateAttachmentRequest.h"
#include "messages/attachments/CreateAttachmentResponse.h"

#include "engine/AttachmentEngine.h"

#include "attachments/Attachment.h"

#include "prime/Clock.h"

#include <QSharedPointer>
#include <QFile>

namespace http_request_processor_impl {

using namespace client_server_protocol;
using attachment_file_storage::AttachmentDiskSpace;
using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentState;

// The copied UploadedFile shares its content with the caller, so the temporary file stays open for
// the lifetime of the task.
AddAttachmentTask::AddAttachmentTask(qint64 roomId, qint64 textMessageId, const UploadedFile &file,
                                     JsonRequestHandler *handler)
    : JsonRequestHandlerTask(handler)
    , m_roomId(roomId)
    , m_textMessageId(textMessageId)
    , m_file(file)
{
}

// The check request processing makes too, answered as the Web API answers
// every refusal for disk space.
void AddAttachmentTask::start()
{
    const qint64 size = m_file.content->size();
    if (!AttachmentDiskSpace::hasRoomFor(handler()->server()->settings().attachmentsDirPath(), size)) {
        // 507 is the HTTP status for insufficient storage.
        finish(JsonResponse(507, AttachmentDiskSpace::noRoomText(size)));
        return;
    }
    startRequest(CreateAttachmentRequest(0, m_roomId, m_textMessageId, m_file.fileName,
                                         m_file.content->size()));
}

void AddAttachmentTask::onResponseCreated(std::unique_ptr<Response> response)
{
    // Null when the response is some other type, which is answered as an internal error.
    const auto *created = dynamic_cast<const CreateAttachmentResponse *>(response.get());
    if (!created)
        finish(JsonResponse::internalServerError(QStringLiteral("CreateAttachmentResponse is null")));
    else if (created->error().errorCode() != ResponseErrorCode::NoError)
        finish(JsonResponse::ofResponseError(created->error()));
    else if (created->attachment().isNull())
        finish(JsonResponse::internalServerError(QStringLiteral("No attachment was created")));
    else
        finish(completeAttachment(created->attachment()));
}

JsonResponse AddAttachmentTask::completeAttachment(const Attachment &created)
{
    // The created record is rewritten with the upload's checksum, the in-progress state, and the
    // current time as its last value.
    attachmentEngine()->updateAttachment(Attachment(
            created.attachmentId(), created.textMessageId(), created.roomId(),
            AttachmentState::UploadFromClientToServerInProgress, created.fileName(),
            created.fileSize(), m_file.checksum, created.properties(), created.createdUtcMillis(),
            Clock::current().utcMillis()));
    const bool isCopied = copyAttachmentData(created.attachmentId());
    // The attachment becomes downloadable only after its data was copied; a failed copy leaves it
    // marked failed.
    attachmentEngine()->setAttachmentState(created.attachmentId(),
                                           isCopied ? AttachmentState::ReadyForDownloadFromServerToClient
                                                    : AttachmentState::UploadFromClientToServerFailed);
    if (!isCopied)
        return JsonResponse::internalServerError(QStringLiteral("Attachment data read error"));
    return JsonResponse();
}

// The storage takes a QFile; the upload's temporary file stays alive as long
// as the storage holds it.
bool AddAttachmentTask::copyAttachmentData(qint64 attachmentId)
{
    // The deleter deletes nothing itself. It only drops its captured copy of the owning pointer,
    // so the QFile is freed by its owner alone, once both the task and the storage have let go.
    const QSharedPointer<QFile> source(m_file.content.get(),
                                       [owner = m_file.content](QFile *) mutable { owner.reset(); });
    return attachmentFileStorage()->copyAttachmentFile(attachmentId, source);
}

} // namespace http_request_processor_impl
