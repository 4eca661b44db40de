#pragma once

#include "impl/JsonResponse.h"

#include <QObject>

#include <memory>

namespace client_server_protocol {
class Request;
class Response;
} // namespace client_server_protocol

namespace engine {
class AttachmentEngine;
}

namespace attachment_file_storage {
class AttachmentFileStorage;
}

namespace http_request_processor_impl {

class JsonRequestHandler;

// One step of a JSON request that takes more than one protocol request: it
// starts, works (often through request processing, under the handler's
// caller) and reports its outcome once through finished.
//
// finished is always emitted from the event loop, never inside start() or
// inside the call that completed the work: a step that follows another
// starts on a fresh stack, however many steps run and however synchronously
// request processing answers. The task deletes itself (later) after
// finished. It is a child of its handler and goes with it.
class JsonRequestHandlerTask : public QObject
{
    Q_OBJECT

public:
    explicit JsonRequestHandlerTask(JsonRequestHandler *handler);

    // Begins the work; finished follows exactly once, a failure included.
    virtual void start() = 0;

signals:
    // 200 when the step is done, else the answer the request fails with.
    void finished(const http_request_processor_impl::JsonResponse &result);

protected:
    JsonRequestHandler *handler() const { return m_handler; }
    engine::AttachmentEngine *attachmentEngine() const;
    attachment_file_storage::AttachmentFileStorage *attachmentFileStorage() const;

    // Runs the request through request processing as the handler's caller;
    // its response comes to onResponseCreated. When request processing
    // refuses it, the task finishes with the refusal (403 for a denied
    // permission); when the storage does, or rolled back a change of an
    // earlier step, with the storage failure (507 for a full disk).
    void startRequest(const client_server_protocol::Request &request);
    // The protocol response of startRequest, which the task owns.
    virtual void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response);

    // Reports the outcome from the event loop, then deletes the task.
    void finish(const JsonResponse &result);

private:
    JsonRequestHandler *m_handler;
};

} // namespace http_request_processor_impl
