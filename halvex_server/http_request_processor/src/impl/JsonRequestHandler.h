#pragma once

#include "impl/JsonResponse.h"

#include "HttpRequestContext.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class HttpResponse;

namespace client_server_protocol {
class Request;
class Response;
} // namespace client_server_protocol

namespace halvex_server_core {
class HalvexServer;
}

namespace network_message_processor {
class NetworkMessageProcessor;
class RequestHandler;
} // namespace network_message_processor

namespace http_request_processor_impl {

// One Web API JSON request, served as request processing serves the same
// request from a binary client: createRequest() turns the HTTP request into
// a protocol request, the permission check and the handler factories of
// request processing run it under the caller's identity, and the protocol
// response comes back through onResponseCreated() to be answered in JSON.
// Subclasses supply the conversions; those that do not take the protocol
// road override processRequest().
//
// Made by the route table without a parent; it deletes itself (later) once
// its answer is on its way, and answers nothing when the client has gone.
// One still at work when its server is destroyed goes with the server, with
// its tasks.
// Every answer leaves through the outgoing gate of the connection pool:
// after whatever waits there for the storage's commit, so no caller hears
// of a change that a crash could still undo.
class JsonRequestHandler : public QObject
{
public:
    JsonRequestHandler();
    ~JsonRequestHandler() override;

    // userId -1: a request that needs no login. pathRemainder: the path
    // after "/api/v1/", as the route matched it.
    void setContext(qint64 userId, const QByteArray &userSessionId, HttpRequestContext *context,
                    network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
                    const QString &pathRemainder);

    virtual void processRequest();

    qint64 userId() const { return m_userId; }
    const QByteArray &userSessionId() const { return m_userSessionId; }
    // Null once the client has gone.
    HttpRequestContext *context() const { return m_context; }
    halvex_server_core::HalvexServer *server() const;
    const QString &pathRemainder() const { return m_pathRemainder; }
    // The path remainder's second segment ("rooms/5/messages" gives 5) as a
    // decimal 64-bit number; false when it does not convert.
    bool idFromPath(qint64 *id) const;

    // A handler of request processing for the request, or null: then
    // *refusal says why (403 for a denied permission, 500 when the type is
    // not served in this state), with the text "Cannot create
    // RequestHandler for " and the type name. The caller runs it with
    // runRequestHandler.
    network_message_processor::RequestHandler *
    tryCreateRequestHandler(const client_server_protocol::Request &request,
                            const QByteArray &userSessionId, JsonResponse *refusal) const;
    // Runs a handler that tryCreateRequestHandler made: its response goes to
    // onResponse (as long as receiver lives), and whether it wrote is noted
    // for this request's answer. False when the storage refused the change
    // (the engine has undone it): *failure is then the answer.
    using ResponseReceiver
        = std::function<void(std::unique_ptr<client_server_protocol::Response> response)>;
    bool runRequestHandler(network_message_processor::RequestHandler *handler,
                           const QString &requestTypeName, QObject *receiver,
                           ResponseReceiver onResponse, JsonResponse *failure);
    // Set once writes of this request were rolled back in an earlier turn:
    // what it did since builds on a change that is not there, so it fails.
    const std::optional<storage::StorageFailureCause> &lostWritesCause() const
    {
        return m_lostWritesCause;
    }

    // Sends the answer (when the client is still there) and deletes the
    // handler later.
    void answer(const JsonResponse &response);
    // For answers that are not JSON: send runs with the context's response
    // once the turn's writes are committed, if the client is still there.
    // It must not capture the handler, which may be gone by then. Deletes
    // the handler later. When the writes are rolled back instead, a request
    // that wrote in this turn is answered with the storage failure (507 for
    // a full disk) and one that only read with its answer; so is, at once,
    // a request whose writes of an earlier turn were lost.
    void answerWith(std::function<void(HttpResponse *response)> send);

protected:
    // Null: 400 without text.
    virtual std::unique_ptr<client_server_protocol::Request> createRequest();
    // Default: an empty object.
    virtual QJsonObject responseJson(const client_server_protocol::Response &response);
    // Default: 200 with responseJson() when the response carries no error;
    // else 400 with the error's text, 500 for a server error.
    virtual JsonResponse createHttpResponse(const client_server_protocol::Response &response);
    // Default: answers createHttpResponse().
    virtual void onResponseCreated(std::unique_ptr<client_server_protocol::Response> response);

private:
    // This request wrote in the current turn: the answer waits for its fate.
    void noteWrites();
    qint64 writeCount() const;

    qint64 m_userId = -1;
    QByteArray m_userSessionId;
    QPointer<HttpRequestContext> m_context;
    network_message_processor::NetworkMessageProcessor *m_networkMessageProcessor = nullptr;
    QString m_pathRemainder;
    bool m_hasUncommittedWrites = false;
    std::optional<storage::StorageFailureCause> m_lostWritesCause;
};

} // namespace http_request_processor_impl
