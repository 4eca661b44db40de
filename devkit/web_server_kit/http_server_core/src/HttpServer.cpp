#include "HttpServer.h"

#include "HttpRequestContext.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "MemoryBudget.h"
#include "TlsServerSocket.h"
#include "impl/LingeringClose.h"
#include "impl/ServerSocketHandler.h"

#include <QMetaMethod>
#include <QTcpSocket>

namespace {

// Over the cap a connection gets a status instead of a handler: the peer
// learns why, and no reader or writer is spent on it.
void refuseConnection(QTcpSocket *socket, const HttpHeaders &answerHeaders,
                      const LingeringRules &lingering, QObject *owner)
{
    socket->setParent(owner);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write("HTTP/1.1 503 Service Unavailable\r\n" + answerHeaders.toByteArray()
                  + "Connection: close\r\n"
                    "Content-Length: 0\r\n\r\n");
    // Closing flushes what was written, then lingers; a socket closed at
    // once (nothing was pending, or it had already gone) emits no
    // disconnected of its own.
    http_server_core_impl::LingeringClose::close(socket, lingering);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

} // namespace

HttpServer::HttpServer(QObject *parent)
    : HttpServer(HttpServerLimits(), parent)
{
}

HttpServer::HttpServer(const HttpServerLimits &limits, QObject *parent)
    : HttpServer(limits, std::make_shared<MemoryBudget>(limits.memoryBudgetBytes), parent)
{
}

HttpServer::HttpServer(const HttpServerLimits &limits, std::shared_ptr<MemoryBudget> memoryBudget,
                       QObject *parent)
    : QObject(parent)
    , m_limits(limits)
    , m_sessionPool(new HttpSessionPool(this))
    , m_memoryBudget(std::move(memoryBudget))
{
}

HttpServer::~HttpServer() = default;

bool HttpServer::isHeadChecked() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&HttpServer::httpRequestHead));
}

HttpSession *HttpServer::createHttpSession()
{
    return new HttpSession();
}

HttpRequestContext *HttpServer::createHttpRequestContext(HttpRequest *request)
{
    return new HttpRequestContext(this, request);
}

// The handler is this server's child, so that none outlives the server it
// calls; it still ends with its socket.
void HttpServer::handleIncomingConnection(QTcpSocket *socket)
{
    // Its close, after a refusal too, waits no longer than a stalled write.
    if (auto *tlsSocket = qobject_cast<TlsServerSocket *>(socket))
        tlsSocket->setClosingTimeout(m_limits.writeStallTimeoutMillis);
    if (m_connectionCount >= m_limits.maxConnections) {
        refuseConnection(socket, m_answerHeaders, m_limits.overCapLingering, this);
        return;
    }
    auto *handler = new http_server_core_impl::ServerSocketHandler(socket, this);
    ++m_connectionCount;
    connect(handler, &QObject::destroyed, this, [this] { --m_connectionCount; });
    connect(handler, &http_server_core_impl::ServerSocketHandler::httpRequestHead, this,
            &HttpServer::httpRequestHead);
    connect(handler, &http_server_core_impl::ServerSocketHandler::httpRequest, this,
            &HttpServer::httpRequest);
}

#include "moc_HttpServer.cpp"
