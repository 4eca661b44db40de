#include "impl/HttpRequestProcessorImpl.h"

#include "impl/JsonRequestHandler.h"
#include "impl/JsonResponse.h"
#include "impl/JsonRoute.h"
#include "impl/JsonRoutes.h"
#include "impl/SocketTypeDetector.h"
#include "impl/UserAuthenticator.h"
#include "impl/websockets/WebSocketServer.h"

#include "HalvexServer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpServerLimits.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

namespace http_request_processor_impl {

namespace {

const struct
{
    const char *name;
    const char *value;
} answerHeaders[] {
        {"Access-Control-Allow-Origin", "*"},
        {"Access-Control-Allow-Headers",
         "Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"},
        {"Access-Control-Allow-Methods", "HEAD, GET, OPTIONS, POST, PUT, DELETE"},
        {"Cache-Control", "private, max-age=0, s-maxage=0, no-cache, no-store"},
};

} // namespace

HttpRequestProcessorImpl::HttpRequestProcessorImpl(
        halvex_server_core::HalvexServer *server,
        network_message_processor::NetworkMessageProcessor *networkMessageProcessor,
        const QString &webRootDir, QObject *parent)
    : HttpRequestProcessor(parent)
    , m_networkMessageProcessor(networkMessageProcessor)
    , m_staticWebFiles(webRootDir)
    , m_httpServer(new HttpServer(httpServerLimits(server), this))
    , m_userAuthenticator(new UserAuthenticator(server, this))
    , m_socketTypeDetector(new SocketTypeDetector(QLatin1String(eventPath), this))
    , m_webSocketServer(new WebSocketServer(server, maxWebSocketConnections, this))
{
    emptyUploadsDirectory(m_httpServer->limits().temporaryDirectory);
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequest);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, m_webSocketServer,
            &WebSocketServer::addSocket);
}

HttpServerLimits HttpRequestProcessorImpl::httpServerLimits(const halvex_server_core::HalvexServer *server)
{
    HttpServerLimits limits;
    limits.maxBodySize = maxBodySize;
    const QString storageDir = QFileInfo(server->settings().attachmentsDirPath()).absolutePath();
    limits.temporaryDirectory = storageDir + QLatin1Char('/') + QLatin1String(uploadsDirName);
    return limits;
}

// Parts of uploads that a stopped process left behind belong to no request
// any more; only this server uses the storage directory.
void HttpRequestProcessorImpl::emptyUploadsDirectory(const QString &path)
{
    QDir(path).removeRecursively();
    if (!QDir().mkpath(path))
        qCritical() << "Cannot create directory:" << path;
}

void HttpRequestProcessorImpl::handleSocket(QTcpSocket *socket)
{
    m_socketTypeDetector->addSocket(socket);
}

void HttpRequestProcessorImpl::onHttpRequest(HttpRequestContext *context)
{
    HttpResponse *response = context->response();
    for (const auto &header : answerHeaders)
        response->headers().set(QLatin1String(header.name), QLatin1String(header.value));
    response->headers().remove(QStringLiteral("Set-Cookie"));

    const HttpRequest *request = context->request();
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
        const QString remainder = row.needsAuthentication ? QString() : jsonRouteOf(row).match(request);
        if (!remainder.isNull()) {
            runJsonRequestHandler(row, remainder, -1, QByteArray(), context);
            return;
        }
    }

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
    JsonResponse::badRequest(QStringLiteral("Wrong request path")).sendTo(context->response());
}

void HttpRequestProcessorImpl::runJsonRequestHandler(const JsonRouteRow &row,
                                                     const QString &pathRemainder, qint64 userId,
                                                     const QByteArray &userSessionId,
                                                     HttpRequestContext *context)
{
    JsonRequestHandler *handler = row.create();
    handler->setContext(userId, userSessionId, context, m_networkMessageProcessor, pathRemainder);
    handler->processRequest();
}

} // namespace http_request_processor_impl
