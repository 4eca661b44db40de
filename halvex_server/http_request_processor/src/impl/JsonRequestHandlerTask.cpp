#include "impl/JsonRequestHandlerTask.h"

#include "impl/JsonRequestHandler.h"

#include "HalvexServer.h"
#include "RequestHandler.h"
#include "ServerAttachmentFiles.h"

#include "engine/Engine.h"

#include "framework/Request.h"
#include "framework/Response.h"

namespace http_request_processor_impl {

using client_server_protocol::Request;
using client_server_protocol::Response;
using network_message_processor::RequestHandler;

JsonRequestHandlerTask::JsonRequestHandlerTask(JsonRequestHandler *handler)
    : QObject(handler)
    , m_handler(handler)
{
}

engine::AttachmentEngine *JsonRequestHandlerTask::attachmentEngine() const
{
    return m_handler->server()->engine()->attachmentEngine();
}

attachment_file_storage::AttachmentFileStorage *JsonRequestHandlerTask::attachmentFileStorage() const
{
    return halvex_server_core::ServerAttachmentFiles::storageOf(m_handler->server());
}

// Without a session id, as the steps of one Web API request are no session's
// own requests; the user id still decides, and the permission check applies.
void JsonRequestHandlerTask::startRequest(const Request &request)
{
    // An earlier step's change was rolled back: this one would build on it.
    if (const auto &lost = m_handler->lostWritesCause()) {
        finish(JsonResponse::ofStorageFailure(*lost));
        return;
    }
    JsonResponse refusal;
    RequestHandler *requestHandler = m_handler->tryCreateRequestHandler(request, QByteArray(), &refusal);
    if (!requestHandler) {
        finish(refusal);
        return;
    }
    JsonResponse failure;
    if (!m_handler->runRequestHandler(
                requestHandler, request.type().name(), this,
                [this](std::unique_ptr<Response> response) { onResponseCreated(std::move(response)); },
                &failure))
        finish(failure);
}

void JsonRequestHandlerTask::onResponseCreated(std::unique_ptr<Response>)
{
}

void JsonRequestHandlerTask::finish(const JsonResponse &result)
{
    QMetaObject::invokeMethod(
            this,
            [this, result] {
                emit finished(result);
                deleteLater();
            },
            Qt::QueuedConnection);
}

} // namespace http_request_processor_impl

#include "moc_JsonRequestHandlerTask.cpp"
