/*
 * Runs one Web API JSON request through the binary protocol's request processing, then answers
 * over HTTP once the storage has settled the writes. setContext must come first: it stores the
 * caller and the path, ties the handler's life to the server and follows the engine's commits and
 * rollbacks. processRequest asks a subclass for a protocol request, gets a protocol handler
 * through the permission check and a factory, and runs it, turning its response into a
 * JsonResponse. Every answer goes through answerWith, which schedules the handler's deletion and
 * sends at once or through the outgoing gate. Two shared fields, the uncommitted-writes flag and
 * the lost-writes cause, decide whether a rollback turns an answer into a storage failure.
 */
#include "impl/JsonRequestHandler.h"

#include "impl/RequestPeerAddress.h"

#include "HalvexServer.h"
#include "NetworkMessageProcessor.h"
#include "RequestHandler.h"

#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"

#include "engine/Engine.h"
#include "framework/Request.h"
#include "framework/Response.h"
#include "misc/NumberParsing.h"

#include "HttpRequestContext.h"

#include <QDebug>

namespace http_request_processor_impl {

using client_server_protocol::Request;
using client_server_protocol::Response;
using client_server_protocol::ResponseErrorCode;
using network_message_processor::RequestHandler;

// No parent: the handler ends through deleteLater in answerWith, or together with its server.
JsonRequestHandler::JsonRequestHandler()
    : QObject(nullptr)
{
}

JsonRequestHandler::~JsonRequestHandler() = default;

void JsonRequestHandler::setContext(
        qint64 userId, const QByteArray &userSessionId, HttpRequestContext *context,
        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
        const QString &pathRemainder)
{
    m_userId = userId;
    m_userSessionId = userSessionId;
    m_context = context;
    m_networkMessageProcessor = networkMessageProcessor;
    m_pathRemainder = pathRemainder;
    // As a request handler does: a step still under way when the server
    // goes (an upload's hash, the next protocol request) must not come back
    // to the server and the engine that are gone.
    halvex_server_core::HalvexServer *server = this->server();
    // Without a server nothing is connected, so the handler neither dies with a server nor follows
    // commits, and answerWith sends directly.
    if (!server)
        return;
    connect(server, &QObject::destroyed, this, [this] { delete this; });
    if (engine::Engine *engine = server->engine()) {
        connect(engine, &engine::Engine::writesCommitted, this,
                [this] { m_hasUncommittedWrites = false; });
        // A rollback records a cause only while this request still has writes pending; the flag
        // clears either way, because the turn's writes are now settled.
        connect(engine, &engine::Engine::writesRolledBack, this,
                [this](storage::StorageFailureCause cause) {
                    if (m_hasUncommittedWrites)
                        m_lostWritesCause = cause;
                    m_hasUncommittedWrites = false;
                });
    }
}

void JsonRequestHandler::noteWrites()
{
    const halvex_server_core::HalvexServer *server = this->server();
    // The flag is set only while the engine still holds uncommitted writes; writes that are
    // already committed leave nothing to wait for.
    if (server && server->engine() && server->engine()->hasUncommittedWrites())
        m_hasUncommittedWrites = true;
}

qint64 JsonRequestHandler::writeCount() const
{
    const halvex_server_core::HalvexServer *server = this->server();
    return server && server->engine() ? server->engine()->writeCount() : 0;
}

bool JsonRequestHandler::runRequestHandler(RequestHandler *handler, const QString &requestTypeName,
                                           QObject *receiver, ResponseReceiver onResponse,
                                           JsonResponse *failure)
{
    // Connected with the receiver, a child of this handler: neither is gone
    // while the other is called.
    connect(handler, &RequestHandler::responseCreated, receiver,
            [this, handler, onResponse = std::move(onResponse)](Response *response) {
                // Checked when the response arrives, which may be a later turn than the run
                // itself.
                if (handler->answerDependsOnWrites())
                    noteWrites();
                onResponse(std::unique_ptr<Response>(response));
            });
    // Comparing write counts catches writes made during the run itself: for example, 7 before and
    // 9 after marks this request as having written.
    const qint64 writesBefore = writeCount();
    // The cause starts as Other and is read only when the run reports failure.
    storage::StorageFailureCause cause = storage::StorageFailureCause::Other;
    const bool isRun = handler->processUnlessStorageFails(requestTypeName, &cause);
    if (writeCount() != writesBefore)
        noteWrites();
    if (!isRun)
        *failure = JsonResponse::ofStorageFailure(cause);
    return isRun;
}

halvex_server_core::HalvexServer *JsonRequestHandler::server() const
{
    return m_networkMessageProcessor ? m_networkMessageProcessor->server() : nullptr;
}

bool JsonRequestHandler::idFromPath(qint64 *id) const
{
    const QStringList segments = m_pathRemainder.split(QLatin1Char('/'));
    // A remainder with no slash, such as "rooms", has a single segment and fails before any number
    // is parsed.
    return segments.size() >= 2 && parseInt64(segments.at(1), id);
}

void JsonRequestHandler::processRequest()
{
    const std::unique_ptr<Request> request = createRequest();
    // The base createRequest always returns null, so a subclass that overrides neither it nor
    // processRequest always answers 400.
    if (!request) {
        answer(JsonResponse(400, QString()));
        return;
    }
    JsonResponse refusal;
    RequestHandler *handler = tryCreateRequestHandler(*request, m_userSessionId, &refusal);
    if (!handler) {
        answer(refusal);
        return;
    }
    JsonResponse failure;
    if (!runRequestHandler(
                handler, request->type().name(), this,
                [this](std::unique_ptr<Response> response) { onResponseCreated(std::move(response)); },
                &failure))
        answer(failure);
}

RequestHandler *JsonRequestHandler::tryCreateRequestHandler(const Request &request,
                                                            const QByteArray &userSessionId,
                                                            JsonResponse *refusal) const
{
    const QString typeName = request.type().name();
    const QString refusalText = QStringLiteral("Cannot create RequestHandler for ") + typeName;
    // The permission check runs only for a logged-in caller; userId -1 skips it and uses the
    // before-login factory.
    if (m_userId != -1) {
        const permission_watchers::Permission permission
                = m_networkMessageProcessor->checkPermission(request, m_userId);
        if (!permission.isGranted()) {
            qCritical().noquote() << "Permission denied for" << typeName << ";"
                                  << permission.toString();
            *refusal = JsonResponse(403, refusalText);
            return nullptr;
        }
    }
    RequestHandler *handler = m_userId == -1
            ? m_networkMessageProcessor->createBeforeLoginRequestHandler(request)
            : m_networkMessageProcessor->createAfterLoginRequestHandler(request, m_userId,
                                                                          userSessionId);
    if (!handler) {
        qCritical().noquote() << "Cannot create RequestHandler for" << typeName;
        *refusal = JsonResponse::internalServerError(refusalText);
        return nullptr;
    }
    // m_context is a QPointer, so a client that has already gone gets no peer address set.
    if (m_context)
        handler->setPeerAddress(peerAddressOf(*m_context));
    return handler;
}

std::unique_ptr<Request> JsonRequestHandler::createRequest()
{
    return nullptr;
}

QJsonObject JsonRequestHandler::responseJson(const Response &)
{
    return QJsonObject();
}

JsonResponse JsonRequestHandler::createHttpResponse(const Response &response)
{
    const client_server_protocol::ResponseError error = response.error();
    // Only NoError reaches responseJson; every error code is mapped by ofResponseError.
    if (error.errorCode() == ResponseErrorCode::NoError)
        return JsonResponse(responseJson(response));
    return JsonResponse::ofResponseError(error);
}

void JsonRequestHandler::onResponseCreated(std::unique_ptr<Response> response)
{
    answer(createHttpResponse(*response));
}

void JsonRequestHandler::answer(const JsonResponse &response)
{
    answerWith([response](HttpResponse *httpResponse) { response.sendTo(httpResponse); });
}

void JsonRequestHandler::answerWith(std::function<void(HttpResponse *response)> send)
{
    // Deletion is queued before any early return, so each path deletes the handler exactly once.
    // The lambdas below capture copies (the context pointer, send and the flag's value), never
    // this, because the gate may call them after the handler is gone.
    deleteLater();
    if (!m_context)
        return;
    QPointer<HttpRequestContext> context = m_context;
    auto sendIfStillThere = [context](const std::function<void(HttpResponse *)> &send) {
        if (context)
            send(context->response());
    };
    auto sendFailure = [sendIfStillThere](storage::StorageFailureCause cause) {
        sendIfStillThere([cause](HttpResponse *response) {
            JsonResponse::ofStorageFailure(cause).sendTo(response);
        });
    };
    // A rollback of an earlier turn fails the answer at once, without waiting for the gate.
    if (m_lostWritesCause) {
        sendFailure(*m_lostWritesCause);
        return;
    }
    halvex_server_core::HalvexServer *halvexServer = server();
    // Without a server there is no gate, so the answer goes out now.
    if (!halvexServer) {
        sendIfStillThere(send);
        return;
    }
    // The answer may report a change of this turn: it leaves with the
    // commit, and a rollback turns it into the failure it is. An answer that
    // reports no write of this request stands either way.
    halvexServer->tcpConnectionPool()->outgoingMessageGate()->deliverOnceCommitted(
            [sendIfStillThere, send] { sendIfStillThere(send); },
            [sendIfStillThere, send, sendFailure,
             dependsOnTurnWrites = m_hasUncommittedWrites](storage::StorageFailureCause cause) {
                // The flag is copied when the answer is queued; a request that only read keeps its
                // answer even after a rollback.
                if (dependsOnTurnWrites)
                    sendFailure(cause);
                else
                    sendIfStillThere(send);
            });
}

} // namespace http_request_processor_impl
