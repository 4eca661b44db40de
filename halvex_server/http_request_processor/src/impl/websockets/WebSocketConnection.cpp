#include "impl/websockets/WebSocketConnection.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "WebFaceLimits.h"

#include "ArrivalDeadline.h"
#include "HttpServerLimits.h"
#include "MemoryBudgetAccount.h"
#include "WriteStallWatch.h"

#include "prime/GreenTimer.h"
#include "prime/GreenTimerContext.h"

#include <QDebug>
#include <QTcpSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

using halvex_server_core::UserSession;
using halvex_server_core::UserSessionExpirer;

WebSocketConnection::WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket,
                                         const UserSession &userSession,
                                         std::shared_ptr<MemoryBudget> memoryBudget,
                                         const HttpServerLimits &limits)
    : m_webSocket(webSocket)
    , m_tcpSocket(tcpSocket)
    , m_userSessionId(userSession.userSessionId())
    , m_heartbeatMillis(heartbeatMillis(userSession))
    , m_heartbeatTimer(new GreenTimer(this))
    , m_answerDeadline(new GreenTimer(this))
    , m_frameDeadline(new ArrivalDeadline(limits.bodyArrival, this))
    , m_stallWatch(new WriteStallWatch(tcpSocket, limits.writeStallTimeoutMillis, this))
    , m_backlogAccount(new MemoryBudgetAccount(std::move(memoryBudget), this))
{
    webSocket->setParent(this);
    webSocket->setMaxAllowedIncomingMessageSize(WebFaceLimits::maxIncomingMessageSize);
    webSocket->setMaxAllowedIncomingFrameSize(WebFaceLimits::maxIncomingMessageSize);
    connect(webSocket, &QWebSocket::disconnected, this, [this] {
        m_heartbeatTimer->stop();
        m_answerDeadline->stop();
        m_frameDeadline->stop();
        emit disconnected();
    });
    connect(webSocket, &QWebSocket::pong, m_answerDeadline, &GreenTimer::stop);
    // After the WebSocket's own reading, which may have queued pongs and
    // takes only whole frames out of the socket.
    connect(tcpSocket, &QTcpSocket::readyRead, this, [this] {
        if (!checkBacklog())
            checkUnfinishedFrame();
    });
    connect(m_stallWatch, &WriteStallWatch::progressed, this, &WebSocketConnection::settleBacklog);
    connect(m_stallWatch, &WriteStallWatch::stalled, this,
            [this] { cutOff("has taken nothing of what is sent in time"); });
    connect(m_backlogAccount, &MemoryBudgetAccount::memoryFreed, this,
            &WebSocketConnection::sendQueuedFrames);
    connect(m_frameDeadline, &ArrivalDeadline::expired, this, [this] {
        close(QWebSocketProtocol::CloseCodePolicyViolated,
              QStringLiteral("Frame not finished in time"));
    });

    connect(m_heartbeatTimer, &GreenTimer::timeout, this, &WebSocketConnection::onHeartbeat);
    m_answerDeadline->setSingleShot(true);
    m_answerDeadline->setInterval(WebFaceLimits::pongTimeoutMillis);
    connect(m_answerDeadline, &GreenTimer::timeout, this,
            [this] { cutOff("did not answer in time"); });
}

qint64 WebSocketConnection::heartbeatMillis(const UserSession &userSession)
{
    const qint64 sessionTimeout = UserSessionExpirer::userSessionTimeoutInMillis(
        userSession.clientType(), userSession.server()->settings());
    if (sessionTimeout == -1)
        return WebFaceLimits::pingIntervalMillis;
    return qBound<qint64>(GreenTimerContext::kTickMillis, sessionTimeout / 2,
                          WebFaceLimits::pingIntervalMillis);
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
    m_queuedFrames.append(text);
    m_queuedBytes += text.size();
    sendQueuedFrames();
}

// The budget is asked for no more than a frame's UTF-16 units (its UTF-8
// bytes are no fewer) and then told what the socket holds.
void WebSocketConnection::sendQueuedFrames()
{
    if (m_webSocket->state() != QAbstractSocket::ConnectedState)
        return;
    bool hasSent = false;
    while (!m_queuedFrames.isEmpty() && m_backlogAccount->draw(m_queuedFrames.first().size())) {
        sendFirstQueuedFrame();
        hasSent = true;
    }
    if (hasSent)
        m_stallWatch->watch();
}

void WebSocketConnection::sendFirstQueuedFrame()
{
    const QString text = m_queuedFrames.takeFirst();
    m_queuedBytes -= text.size();
    m_webSocket->sendTextMessage(text);
    settleBacklog();
}

// The library closes the socket right after the close frame, gracefully,
// without waiting for the peer's: the socket's own bounds end it from then
// on (what is unsent leaves under the write stall's and the closing
// timeout's, then the close lingers), and no deadline of the WebSocket cuts
// a peer that is still taking the frames sent before it.
void WebSocketConnection::close(QWebSocketProtocol::CloseCode closeCode, const QString &reason)
{
    if (m_webSocket->state() != QAbstractSocket::ConnectedState)
        return;
    // The frames queued before the close go before it, whatever the budget
    // says: they are in memory already, and it is told what the socket
    // holds.
    while (!m_queuedFrames.isEmpty())
        sendFirstQueuedFrame();
    m_heartbeatTimer->stop();
    m_answerDeadline->stop();
    m_webSocket->close(closeCode, reason);
}

void WebSocketConnection::onHeartbeat()
{
    emit pinged(m_userSessionId);
    m_webSocket->ping();
    m_stallWatch->watch();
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
    if (WriteStallWatch::unsentBytes(*m_tcpSocket) + m_queuedBytes
        <= WebFaceLimits::maxBacklogBytes)
        return false;
    cutOff("does not take what is sent");
    return true;
}

void WebSocketConnection::settleBacklog()
{
    m_backlogAccount->settle(WriteStallWatch::unsentBytes(*m_tcpSocket));
}

// Fewer bytes waiting than at the last look: a frame was taken, and what
// waits now begins the next one.
void WebSocketConnection::checkUnfinishedFrame()
{
    const qint64 waiting = m_tcpSocket->bytesAvailable();
    if (waiting == 0) {
        m_frameDeadline->stop();
    } else if (!m_frameDeadline->isActive() || waiting < m_frameBytesWaiting) {
        m_frameDeadline->start(WebFaceLimits::maxIncomingFrameSize);
    } else {
        m_frameDeadline->arrived(waiting - m_frameBytesWaiting);
    }
    m_frameBytesWaiting = waiting;
}

void WebSocketConnection::cutOff(const char *reason)
{
    qInfo().noquote() << "The WebSocket peer" << m_webSocket->peerAddress().toString() << reason
                      << "and is cut off.";
    m_webSocket->abort();
}

} // namespace http_request_processor_impl

#include "moc_WebSocketConnection.cpp"
