/*
 * The entry point of the Web face. It sizes the HTTP and WebSocket connection caps from the
 * open-files limit and builds the HTTP server, authenticator, socket type detector and WebSocket
 * server. The detector passes each socket to either server. A request is handled in two passes. At
 * its head, onHttpRequestHead refuses unwanted bodies cheaply and authenticates before the body is
 * read, keeping the result in m_headAuthResults. When the request is complete, onHttpRequest
 * serves OPTIONS, static files or a JSON route, reusing that result or authenticating again.
 */
#include "impl/HttpRequestProcessorImpl.h"

#include "impl/JsonRequestHandler.h"
#include "impl/JsonResponse.h"
#include "impl/JsonRoute.h"
#include "impl/JsonRoutes.h"
#include "impl/SocketTypeDetector.h"
#include "impl/UserAuthenticator.h"
#include "impl/websockets/WebSocketServer.h"

#include "HalvexServer.h"
#include "PortAdmission.h"
#include "WebFaceLimits.h"

#include "attachment_file_storage/AttachmentDiskSpace.h"

#include "OpenFilesLimit.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpServerLimits.h"
#include "MemoryBudget.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

namespace http_request_processor_impl {

using attachment_file_storage::AttachmentDiskSpace;

// A login is read whatever the other connections hold.
static_assert(WebFaceLimits::maxLoginBodySize <= MemoryBudget::defaultGuaranteedShareBytes);

namespace {

// CORS and no-cache headers for every answer of both passes, kept as plain C strings and turned
// into HttpHeaders once by hookHeaders.
const struct
{
    const char *name;
    const char *value;
} hookHeaderRows[] {
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Headers",
         "Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"},
        {"Access-Control-Allow-Methods", "HEAD, GET, OPTIONS, POST, PUT, DELETE"},
        {"Cache-Control", "private, max-age=0, s-maxage=0, no-cache, no-store"},
};

const HttpHeaders &hookHeaders()
{
    // Built on first use and kept for the life of the process; C++ initialises a function-local
    // static only once, even on concurrent first calls.
    static const HttpHeaders headers = [] {
        HttpHeaders table;
        for (const auto &header : hookHeaderRows)
            table.set(QLatin1String(header.name), QLatin1String(header.value));
        return table;
    }();
    return headers;
}

void setHookHeaders(HttpResponse *response)
{
    for (const HttpNameValuePair &header : hookHeaders().pairs())
        response->headers().set(header.name(), header.value());
    // Removing Set-Cookie clears any cookie already set on this response. Both callers run this
    // before dispatching, so a cookie a handler writes afterwards stays.
    response->headers().remove(QStringLiteral("Set-Cookie"));
}

} // namespace

HttpRequestProcessorImpl::HttpRequestProcessorImpl(
        halvex_server_core::HalvexServer *server,
        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
        const QString &webRootDir, QObject *parent)
    : HttpRequestProcessorImpl(server, networkMessageProcessor, webRootDir,
                               connectionCapsFor(OpenFilesLimit::current().soft), parent)
{
}

HttpRequestProcessorImpl::HttpRequestProcessorImpl(
        halvex_server_core::HalvexServer *server,
        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
        const QString &webRootDir, const ConnectionCaps &caps, QObject *parent)
    : HttpRequestProcessor(parent)
    , m_networkMessageProcessor(networkMessageProcessor)
    , m_staticWebFiles(webRootDir)
    , m_httpServer(new HttpServer(httpServerLimits(server, caps.http), server->memoryBudget(), this))
    , m_userAuthenticator(new UserAuthenticator(server, this))
    , m_socketTypeDetector(new SocketTypeDetector(QLatin1String(eventPath), this))
    , m_webSocketServer(new WebSocketServer(server, caps.webSocket, m_httpServer->memoryBudget(),
                                            m_httpServer->limits(), this))
{
    qInfo().noquote() << WebFaceLimits::toString();
    qInfo().noquote() << m_httpServer->limits().toString();
    qInfo().noquote() << QStringLiteral("Connection caps: %1 HTTP, %2 WebSocket")
                             .arg(caps.http)
                             .arg(caps.webSocket);
    server->portAdmission()->fitFaceCap(caps.http);
    server->portAdmission()->fitFaceCap(caps.webSocket);
    // The uploads directory is emptied during construction, before this object can have been given
    // any socket.
    emptyUploadsDirectory(m_httpServer->limits().temporaryDirectory);
    m_httpServer->setAnswerHeaders(hookHeaders());
    connect(m_httpServer, &HttpServer::httpRequestHead, this,
            &HttpRequestProcessorImpl::onHttpRequestHead);
    qInfo().noquote() << "Web memory budget: the port's, of"
                      << m_httpServer->memoryBudget()->limit()
                      << "bytes, for request bodies and unsent WebSocket frames.";
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequest);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, m_webSocketServer,
            &WebSocketServer::addSocket);
}

HttpRequestProcessorImpl::ConnectionCaps
HttpRequestProcessorImpl::connectionCapsFor(qint64 openFilesLimit)
{
    if (openFilesLimit < 0)
        return {WebFaceLimits::maxHttpConnections, WebFaceLimits::maxWebSocketConnections};
    // Example: with a limit of 1024 and minReservedDescriptors at most 256, 256 are reserved and
    // each kind gets (1024 - 256) / 3 = 256, then bounded to between 1 and its maximum. A limit at
    // or below the reserve gives 0, which is raised to 1.
    const qint64 reserved = qMax(WebFaceLimits::minReservedDescriptors, openFilesLimit / 4);
    const qint64 share = qMax<qint64>(openFilesLimit - reserved, 0) / 3;
    return {int(qBound(qint64(1), share, qint64(WebFaceLimits::maxHttpConnections))),
            int(qBound(qint64(1), share, qint64(WebFaceLimits::maxWebSocketConnections)))};
}

HttpServerLimits HttpRequestProcessorImpl::httpServerLimits(const halvex_server_core::HalvexServer *server,
                                                            int maxConnections)
{
    HttpServerLimits limits;
    limits.maxConnections = maxConnections;
    limits.maxBodySize = WebFaceLimits::maxJsonBodySize;
    // The uploads folder sits beside the attachments directory: for /data/attachments it is /data/
    // followed by uploadsDirName.
    const QString storageDir = QFileInfo(server->settings().attachmentsDirPath()).absolutePath();
    limits.temporaryDirectory = storageDir + QLatin1Char('/') + QLatin1String(uploadsDirName);
    // The folder is captured by value, so the check still works after this function returns.
    // onHeadAuthenticated calls it to refuse large form uploads with 507.
    limits.hasStorageRoomFor = [folder = limits.temporaryDirectory](qint64 bytes) {
        return AttachmentDiskSpace::hasRoomFor(folder, bytes);
    };
    return limits;
}

// Parts of uploads that a stopped process left behind belong to no request
// any more; only this server uses the storage directory.
void HttpRequestProcessorImpl::emptyUploadsDirectory(const QString &path)
{
    // A directory that does not exist yet is no problem: the removal has nothing to do and mkpath
    // creates the whole path.
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        qCritical() << "Cannot create directory:" << path;
}

void HttpRequestProcessorImpl::handleSocket(QTcpSocket *socket)
{
    m_socketTypeDetector->addSocket(socket);
}

// Cheap refusals first: a body where none is taken costs no password check.
void HttpRequestProcessorImpl::onHttpRequestHead(HttpRequestContext *context)
{
    HttpResponse *response = context->response();
    setHookHeaders(response);
    const HttpRequest &request = *context->request();
    // Non-API paths are static files and OPTIONS is a preflight; neither takes a body, so any such
    // request that reaches this head pass is refused with 413 before its body is read.
    if (!request.path().startsWith(QLatin1String("/api/v"))
        || request.method() == HttpMethod::Options) {
        response->setStatusCode(413);
        response->setContentType(QStringLiteral("text/plain; charset=utf-8"));
        response->sendMessageBody(QByteArrayLiteral("No request body is taken on this path"));
        return;
    }
    response->setContentType(QStringLiteral("application/json"));
    // row is null when no route matches. Such a request is refused just below if it is a form;
    // otherwise it is still authenticated, and the body pass answers it.
    const JsonRouteRow *row = jsonRouteRowOf(request);
    const bool isForm = request.headers().isMultipartFormData();
    if (isForm && !(row && row->takesForm)) {
        JsonResponse(415, QStringLiteral("Multipart form not taken on this path")).sendTo(response);
        return;
    }
    // Forms are exempt from the route's body limit; their size is checked against free disk space
    // after authentication instead. Example: a JSON body declaring 2000000 bytes on a route
    // allowing 1000000 gets 413 before any password check.
    if (row && !isForm && request.headers().contentLength() > row->maxBodySize) {
        JsonResponse(413, QStringLiteral("Request body too large")).sendTo(response);
        return;
    }
    if (row && !row->needsAuthentication) {
        context->acceptBody();
        return;
    }
    // Authentication may answer later; its outcome continues in onHeadAuthenticated.
    m_userAuthenticator->authenticate(context, [this, context](const UserAuthResult &auth) {
        onHeadAuthenticated(auth, context);
    });
}

void HttpRequestProcessorImpl::onHeadAuthenticated(const UserAuthResult &auth,
                                                   HttpRequestContext *context)
{
    HttpResponse *response = context->response();
    if (auth.errorCode() != UserAuthResult::NoError) {
        auth.sendTo(response);
        return;
    }
    const HttpRequest &request = *context->request();
    const qint64 declaredSize = request.headers().contentLength();
    // Only a form declaring a positive length is checked against free disk space; a form that
    // declares no positive size is not checked here.
    if (request.headers().isMultipartFormData() && declaredSize > 0
        && !m_httpServer->limits().hasStorageRoomFor(declaredSize)) {
        qWarning() << "Form upload of" << declaredSize << "bytes refused: the disk has no room";
        JsonResponse(507, QStringLiteral("Not enough disk space for the upload")).sendTo(response);
        return;
    }
    // The result is kept for the body pass so the user is not authenticated twice. The destroyed
    // connection removes the entry if the context goes away before dispatch, so the map keeps no
    // pointer to a dead context.
    m_headAuthResults.insert(context, auth);
    connect(context, &QObject::destroyed, this,
            [this, context] { m_headAuthResults.remove(context); });
    context->acceptBody();
}

void HttpRequestProcessorImpl::onHttpRequest(HttpRequestContext *context)
{
    HttpResponse *response = context->response();
    setHookHeaders(response);

    const HttpRequest *request = context->request();
    // A preflight gets an empty body; the CORS answer is in the hook headers already set.
    if (request->method() == HttpMethod::Options)
        response->sendMessageBody(QByteArray());
    else if (request->path().startsWith(QLatin1String("/api/v")))
        dispatchJsonRequest(context);
    else
        m_staticWebFiles.serve(context);
}

void HttpRequestProcessorImpl::dispatchJsonRequest(HttpRequestContext *context)
{
    context->response()->setContentType(QStringLiteral("application/json"));
    const HttpRequest &request = *context->request();
    for (const JsonRouteRow &row : jsonRouteRows()) {
        // Routes are matched in two loops. This one tries only routes without authentication,
        // before any credentials are checked; authenticated routes are tried only in
        // dispatchAuthenticatedJsonRequest. A null remainder means no match, while an empty
        // remainder is a match.
        const QString remainder = row.needsAuthentication ? QString() : jsonRouteOf(row).match(request);
        if (!remainder.isNull()) {
            // Handlers on routes without authentication get user id -1 and an empty session id.
            runJsonRequestHandler(row, remainder, -1, QByteArray(), context);
            return;
        }
    }

    // The stored head-pass result is erased before use, so it serves one dispatch only.
    const auto headAuth = m_headAuthResults.constFind(context);
    if (headAuth != m_headAuthResults.cend()) {
        const UserAuthResult auth = headAuth.value();
        m_headAuthResults.erase(headAuth);
        dispatchAuthenticatedJsonRequest(auth, context);
        return;
    }
    // A request that arrives here with no stored result is authenticated now.
    m_userAuthenticator->authenticate(context, [this, context](const UserAuthResult &auth) {
        dispatchAuthenticatedJsonRequest(auth, context);
    });
}

void HttpRequestProcessorImpl::dispatchAuthenticatedJsonRequest(const UserAuthResult &auth,
                                                                HttpRequestContext *context)
{
    if (auth.errorCode() != UserAuthResult::NoError) {
        auth.sendTo(context->response());
        return;
    }
    const HttpRequest &request = *context->request();
    for (const JsonRouteRow &row : jsonRouteRows()) {
        const QString remainder = row.needsAuthentication ? jsonRouteOf(row).match(request) : QString();
        if (!remainder.isNull()) {
            runJsonRequestHandler(row, remainder, auth.user().userId(), auth.userSessionId(), context);
            return;
        }
    }
    // Reached only when authentication succeeded but no authenticated route matches the path.
    JsonResponse::badRequest(QStringLiteral("Wrong request path")).sendTo(context->response());
}

void HttpRequestProcessorImpl::runJsonRequestHandler(const JsonRouteRow &row,
                                                     const QString &pathRemainder, qint64 userId,
                                                     const QByteArray &userSessionId,
                                                     HttpRequestContext *context)
{
    // row.create allocates a new handler; this method neither keeps nor deletes it.
    JsonRequestHandler *handler = row.create();
    handler->setContext(userId, userSessionId, context, m_networkMessageProcessor, pathRemainder);
    handler->processRequest();
}

} // namespace http_request_processor_impl
