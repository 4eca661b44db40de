#include "impl/websockets/WebSocketConnection.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"

#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"

#include <QDebug>
#include <QSslSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

using halvex_server_core::UserSession;
using halvex_server_core::UserSessionExpirer;

WebSocketConnection::WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket,
                                         const UserSession &userSession)
    : m_webSocket(webSocket)
    , m_tcpSocket(tcpSocket)
    , m_userSessionId(userSession.userSessionId())
    , m_heartbeatMillis(heartbeatMillis(userSession))
    , m_heartbeatTimer(new GreenTimer(this))
    , m_answerDeadline(new GreenTimer(this))
{
    webSocket->setParent(this);
    webSocket->setMaxAllowedIncomingMessageSize(maxIncomingMessageSize);
    webSocket->setMaxAllowedIncomingFrameSize(maxIncomingMessageSize);
    connect(webSocket, &QWebSocket::disconnected, this, [this] {
        m_heartbeatTimer->stop();
        m_answerDeadline->stop();
        emit disconnected();
    });
    connect(webSocket, &QWebSocket::pong, m_answerDeadline, &GreenTimer::stop);
    // After the WebSocket's own reading, which may have queued pongs.
    connect(tcpSocket, &QTcpSocket::readyRead, this, &WebSocketConnection::checkBacklog);

    connect(m_heartbeatTimer, &GreenTimer::timeout, this, &WebSocketConnection::onHeartbeat);
    m_answerDeadline->setSingleShot(true);
    m_answerDeadline->setInterval(pongTimeoutMillis);
    connect(m_answerDeadline, &GreenTimer::timeout, this,
            [this] { cutOff("did not answer in time"); });
}

qint64 WebSocketConnection::heartbeatMillis(const UserSession &userSession)
{
    const qint64 sessionTimeout = UserSessionExpirer::userSessionTimeoutInMillis(
        userSession.clientType(), userSession.server()->settings());
    if (sessionTimeout == -1)
        return pingIntervalMillis;
    return qBound<qint64>(GreenTimerContext::kTickMillis, sessionTimeout / 2, pingIntervalMillis);
}

// Timers are armed on the thread that runs them.
void WebSocketConnection::start()
{
    // Closed before it got here: the disconnection has been reported.
    if (m_webSocket->state() != QAbstractSocket::ConnectedState)
        return;
    m_heartbeatTimer->startWithInterval(m_heartbeatMillis);
}

// Measured before the frame: one large frame (a bulk save) is no backlog
// yet, and what it adds is cut off with the next one if the peer does not
// take it.
void WebSocketConnection::sendFrame(const QString &text)
{
    if (m_webSocket->state() != QAbstractSocket::ConnectedState || checkBacklog())
        return;
    m_webSocket->sendTextMessage(text);
}

void WebSocketConnection::close(QWebSocketProtocol::CloseCode closeCode, const QString &reason)
{
    if (m_webSocket->state() != QAbstractSocket::ConnectedState)
        return;
    m_heartbeatTimer->stop();
    startAnswerDeadline();
    m_webSocket->close(closeCode, reason);
}

void WebSocketConnection::onHeartbeat()
{
    emit pinged(m_userSessionId);
    m_webSocket->ping();
    startAnswerDeadline();
}

// The first unanswered ping sets the time; later pings do not move it.
void WebSocketConnection::startAnswerDeadline()
{
    if (!m_answerDeadline->isActive())
        m_answerDeadline->start();
}

// The TLS layer holds what it has encrypted apart from what waits for
// encryption; both are unsent.
bool WebSocketConnection::checkBacklog()
{
    const auto *sslSocket = qobject_cast<const QSslSocket *>(m_tcpSocket);
    const qint64 unsent
        = m_tcpSocket->bytesToWrite() + (sslSocket ? sslSocket->encryptedBytesToWrite() : 0);
    if (unsent <= maxBacklogBytes)
        return false;
    cutOff("does not take what is sent");
    return true;
}

void WebSocketConnection::cutOff(const char *reason)
{
    qInfo().noquote() << "The WebSocket peer" << m_webSocket->peerAddress().toString() << reason
                      << "and is cut off.";
    m_webSocket->abort();
}

} // namespace http_request_processor_impl

#include "moc_WebSocketConnection.cpp"
