/*
 * Answers GET attachments/{id} and attachments/{id}/{name} with one AttachmentsRequest, going
 * through the binary protocol's permission check. processRequest first looks the attachment up
 * directly, so a missing id gives 404 instead of the protocol's refusal. createRequest builds the
 * request from the id in the path. respond chooses between the JSON description and the file by
 * the number of path segments. The file is sent through AttachmentDownload from the attachment
 * store's path for that id.
 */
#include "impl/GetAttachmentJsonRequestHandler.h"

#include "impl/AttachmentDownload.h"
#include "impl/JsonEntityWriters.h"

#include "HalvexServer.h"
#include "ServerAttachmentFiles.h"

#include "attachment_file_storage/AttachmentFileStorage.h"

#include "messages/attachments/AttachmentsRequest.h"
#include "messages/attachments/AttachmentsResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"

#include "attachments/Attachment.h"

#include <QUrl>

namespace http_request_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentState;

namespace {

// One shared 404 answer, with an empty message, used for every not-found case below.
const JsonResponse notFound(404, QString());

} // namespace

// The permission check refuses a missing attachment as it refuses a
// stranger; the caller is told it is missing.
void GetAttachmentJsonRequestHandler::processRequest()
{
    qint64 attachmentId = 0;
    // A path without a valid id skips this lookup and goes on to the normal processing, where
    // createRequest returns null for it.
    if (idFromPath(&attachmentId)
        && server()->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull()) {
        answer(notFound);
        return;
    }
    JsonRequestHandler::processRequest();
}

std::unique_ptr<Request> GetAttachmentJsonRequestHandler::createRequest()
{
    qint64 attachmentId = 0;
    if (!idFromPath(&attachmentId))
        return nullptr;
    return std::make_unique<AttachmentsRequest>(0, QList<qint64>{attachmentId});
}

void GetAttachmentJsonRequestHandler::onResponseCreated(std::unique_ptr<Response> response)
{
    const auto *attachments = dynamic_cast<const AttachmentsResponse *>(response.get());
    if (attachments)
        respond(*attachments);
    else
        answer(JsonResponse(500, QString()));
}

void GetAttachmentJsonRequestHandler::respond(const AttachmentsResponse &response)
{
    if (response.attachments().isEmpty()) {
        answer(notFound);
        return;
    }
    const Attachment &attachment = response.attachments().at(0);
    // The path is split before it is decoded, so a name holding an encoded slash (%2F) stays a
    // single segment. Two segments are the id-only form, answered with JSON. With more, the third
    // segment is the file name and any further segments are ignored.
    const QStringList segments = pathRemainder().split(QLatin1Char('/'));
    if (segments.size() == 2) {
        answer(JsonResponse(attachmentToJson(attachment)));
        return;
    }
    const QString fileName = QUrl::fromPercentEncoding(segments.at(2).toUtf8());
    // Both the exact stored name and a finished upload are required. A wrong name, an unfinished
    // upload or a failed one all get the same 404.
    if (fileName != attachment.fileName()
        || attachment.attachmentState() != AttachmentState::ReadyForDownloadFromServerToClient) {
        answer(notFound);
        return;
    }
    sendAttachmentFile(attachment);
}

void GetAttachmentJsonRequestHandler::sendAttachmentFile(const Attachment &attachment)
{
    const QString filePath = halvex_server_core::ServerAttachmentFiles::storageOf(server())
                                     ->attachmentFilePathName(attachment.attachmentId());
    const AttachmentDownload download(filePath, attachment.fileName(), attachment.fileSize());
    // The download is captured by value, so the deferred answer does not refer to this method's
    // locals.
    answerWith([download](HttpResponse *response) { download.sendTo(response); });
}

} // namespace http_request_processor_impl
