#include "impl/HttpRequestProcessorImpl.h"

#include "impl/JsonResponse.h"
#include "impl/SocketTypeDetector.h"

#include "HalvexServer.h"

#include "HttpRequest.h"
#include "HttpRequestContext.h"
#include "HttpResponse.h"
#include "HttpServer.h"
#include "HttpServerLimits.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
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

void closeAtOnce(QTcpSocket *socket)
{
    socket->abort();
    socket->deleteLater();
}

} // namespace

HttpRequestProcessorImpl::HttpRequestProcessorImpl(halvex_server_core::HalvexServer *server,
                                                   const QString &webRootDir, QObject *parent)
    : HttpRequestProcessor(parent)
    , m_staticWebFiles(webRootDir)
    , m_httpServer(new HttpServer(httpServerLimits(server), this))
    , m_socketTypeDetector(new SocketTypeDetector(QLatin1String(eventPath), this))
{
    emptyUploadsDirectory(m_httpServer->limits().temporaryDirectory);
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequest);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, this,
            &HttpRequestProcessorImpl::onWebSocketConnection);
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
    JsonResponse::badRequest(QStringLiteral("Wrong request path")).sendTo(context->response());
}

void HttpRequestProcessorImpl::onWebSocketConnection(QTcpSocket *socket)
{
    socket->setParent(this);
    const QString peer = socket->peerAddress().toString();
    if (m_webSocketCount >= maxWebSocketConnections) {
        qWarning().noquote() << "Too many WebSocket connections; the connection from" << peer
                             << "is closed.";
        closeAtOnce(socket);
        return;
    }
    ++m_webSocketCount;
    connect(socket, &QObject::destroyed, this, [this] { --m_webSocketCount; });
    qInfo().noquote() << "WebSocket events are not served; the connection from" << peer
                      << "is closed.";
    closeAtOnce(socket);
}

} // namespace http_request_processor_impl
