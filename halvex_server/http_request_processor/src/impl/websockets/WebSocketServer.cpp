#include "impl/websockets/WebSocketServer.h"

#include "impl/HalvexUserSessionIdCookie.h"
#include "impl/SecretHex.h"
#include "impl/websockets/JsonEvent.h"
#include "impl/websockets/WebSocketConnection.h"

#include "HalvexServer.h"
#include "OutgoingMessageGate.h"
#include "SocketWorkerThreads.h"
#include "TcpConnectionPool.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"
#include "WebFaceLimits.h"

#include "engine/Engine.h"
#include "engine/TextMessagesCreatedEngineEvent.h"

#include "text_messages/TextMessage.h"

#include "AdmissionTicket.h"
#include "TlsServerSocket.h"

#include "prime/Clock.h"
#include "prime/LogLineBudget.h"

#include <QDebug>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

namespace http_request_processor_impl {

using halvex_server_core::UserSession;
using persistent_data_entities::TextMessage;

namespace {

// The most an upgrade's head may hold: a request line and a header block.
constexpr qint64 maxHandshakeHeadSize
    = HttpServerLimits::maxLineSize + HttpServerLimits::maxHeaderBlockSize;
constexpr int refusedHandshakeLogLinesPerWindow = 5;
constexpr qint64 refusedHandshakeLogWindowMillis = 60000;

// Whether the head, as far as it has come, keeps to an HTTP head's bounds:
// a request line of maxLineSize with its CR LF, then a header block of
// maxHeaderBlockSize with its empty last line.
bool isWithinHeadBounds(const QByteArray &received)
{
    const qsizetype lineEnd = received.indexOf("\r\n");
    if (lineEnd < 0)
        return received.size() < HttpServerLimits::maxLineSize;
    const qsizetype blockStart = lineEnd + 2;
    if (blockStart > HttpServerLimits::maxLineSize)
        return false;
    const qsizetype blockEnd = received.indexOf("\r\n\r\n", lineEnd);
    if (blockEnd < 0)
        return received.size() - blockStart < HttpServerLimits::maxHeaderBlockSize;
    return blockEnd + 4 - blockStart <= HttpServerLimits::maxHeaderBlockSize;
}

} // namespace

// The secure mode only makes the library call the request's URL wss://;
// handleConnection never starts encryption in either mode, and the sockets
// arrive encrypted. So the mode tells the truth about them and nothing more.
WebSocketServer::WebSocketServer(halvex_server_core::HalvexServer *server, int maxSockets,
                                 std::shared_ptr<MemoryBudget> memoryBudget,
                                 const HttpServerLimits &limits, QObject *parent)
    : QWebSocketServer(QStringLiteral("Halvex WebSocket Server"), QWebSocketServer::SecureMode,
                       parent)
    , m_server(server)
    , m_maxSockets(maxSockets)
    , m_memoryBudget(std::move(memoryBudget))
    , m_limits(limits)
    , m_refusedHandshakeLog(std::make_unique<LogLineBudget>(refusedHandshakeLogLinesPerWindow,
                                                            refusedHandshakeLogWindowMillis))
{
    connect(this, &QWebSocketServer::newConnection, this, &WebSocketServer::onNewConnection);
    connect(server->userSessionPool(),
            &halvex_server_core::UserSessionPool::userSessionIsAboutToBeDestroyed, this,
            &WebSocketServer::onUserSessionIsAboutToBeDestroyed);
    if (server->engine())
        connect(server->engine(), &engine::Engine::engineEvent, this,
                &WebSocketServer::onEngineEvent);
}

// The connections and messengers live on other threads: they go there.
WebSocketServer::~WebSocketServer()
{
    for (auto it = m_threadByConnection.cbegin(); it != m_threadByConnection.cend(); ++it)
        it.key()->deleteLater();
    for (QObject *messenger : std::as_const(m_messengerByThread))
        messenger->deleteLater();
}

void WebSocketServer::addSocket(QTcpSocket *socket)
{
    socket->setParent(this);
    if (m_socketCount >= m_maxSockets) {
        qWarning().noquote() << "Too many WebSocket connections; the connection from"
                             << socket->peerAddress().toString() << "is closed.";
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Its peer left on the way: no WebSocket can open, and no disconnected
    // would ever tell of its end.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // The slot is held by a child of the socket, which goes with it on
    // whichever thread it ends: the socket's own signals cannot tell, since
    // the library cuts them all, destroyed too, when its WebSocket lets go.
    // Its close, refused or open, waits no longer than a stalled write, and
    // lingers: the library closes an upgrade it refuses right after its
    // answer, while the peer may still be sending.
    if (auto *tlsSocket = qobject_cast<TlsServerSocket *>(socket)) {
        tlsSocket->setClosingTimeout(m_limits.writeStallTimeoutMillis);
        tlsSocket->setLingering(m_limits.lingering);
    }
    ++m_socketCount;
    auto *slot = new ConnectionSlot(socket);
    connect(slot, &ConnectionSlot::givenBack, this, [this] {
        --m_socketCount;
        dropGoneHandshakes();
    });
    watchHandshake(socket);
    handleConnection(socket);
}

// The head's bytes wait in the socket until the library finds their end:
// its read buffer holds no more than a head may have, and the check looks
// at them only once they could be too many.
void WebSocketServer::watchHandshake(QTcpSocket *socket)
{
    if (AdmissionTicket *ticket = AdmissionTicket::of(socket)) {
        ticket->setDeadline(Clock::current().monotonicMillis()
                                + WebFaceLimits::upgradeTimeoutMillis,
                            [this, socket] {
                                refuseHandshake(socket,
                                                QStringLiteral("is not whole within %1 ms")
                                                    .arg(WebFaceLimits::upgradeTimeoutMillis));
                            });
    }
    socket->setReadBufferSize(maxHandshakeHeadSize);
    Handshake handshake;
    handshake.socket = socket;
    handshake.headCheck = connect(socket, &QTcpSocket::readyRead, this,
                                  [this, socket] { checkHandshakeHead(socket); });
    // Only the library closes gracefully here, once it has answered an
    // upgrade it refuses; the close then lingers by its own bounds alone,
    // which may outlast the upgrade deadline: that deadline would log it as
    // a second refusal and cut what the peer still reads.
    handshake.closing = connect(socket, &QAbstractSocket::stateChanged, this,
                                [this, socket](QAbstractSocket::SocketState state) {
                                    if (state == QAbstractSocket::ClosingState)
                                        stopWatchingHandshake(socket);
                                });
    // The socket is ours to delete when it goes during the handshake, on
    // whatever road; the library's own deletion of it is cut once it hands
    // the socket back (takeSocketOf).
    handshake.deletion = connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    m_handshakes.insert(socket, handshake);
    checkHandshakeHead(socket);
}

void WebSocketServer::checkHandshakeHead(QTcpSocket *socket)
{
    if (socket->bytesAvailable()
        <= qMin(HttpServerLimits::maxLineSize, HttpServerLimits::maxHeaderBlockSize))
        return;
    if (!isWithinHeadBounds(socket->peek(maxHandshakeHeadSize)))
        refuseHandshake(socket, QStringLiteral("has a head larger than an HTTP head may be"));
}

void WebSocketServer::refuseHandshake(QTcpSocket *socket, const QString &why)
{
    endHandshake(socket);
    ++m_refusedHandshakeCount;
    if (m_refusedHandshakeLog->mayLog()) {
        if (const qint64 leftOut = m_refusedHandshakeLog->takeLinesLeftOut())
            qInfo().noquote() << leftOut << "refused WebSocket upgrades were not logged.";
        qInfo().noquote() << "The WebSocket upgrade from" << socket->peerAddress().toString() << why
                          << "and is closed (refusal" << m_refusedHandshakeCount
                          << "since the start).";
    }
    socket->abort();
    socket->deleteLater();
}

// Its entry stays, and with it the deletion, until the socket has gone or
// the handshake ends.
bool WebSocketServer::stopWatchingHandshake(QTcpSocket *socket)
{
    const auto it = m_handshakes.constFind(socket);
    if (it == m_handshakes.cend())
        return false;
    disconnect(it->headCheck);
    disconnect(it->closing);
    if (AdmissionTicket *ticket = AdmissionTicket::of(socket))
        ticket->clearDeadline();
    return true;
}

// The socket lives on: it is open, refused, or being closed.
void WebSocketServer::endHandshake(QTcpSocket *socket)
{
    if (stopWatchingHandshake(socket))
        disconnect(m_handshakes.take(socket).deletion);
}

// Their keys may have been taken by new sockets since; their entries hold
// nothing else.
void WebSocketServer::dropGoneHandshakes()
{
    m_handshakes.removeIf([](const auto &handshake) { return !handshake.value().socket; });
}

void WebSocketServer::onNewConnection()
{
    QWebSocket *webSocket = nextPendingConnection();
    if (!webSocket)
        return;
    QTcpSocket *socket = takeSocketOf(webSocket);
    if (!socket) {
        qCritical().noquote() << "No socket under the WebSocket from"
                              << webSocket->peerAddress().toString();
        webSocket->abort();
        webSocket->deleteLater();
        return;
    }
    // The WebSocket does not own the socket it runs on; as its child, the
    // socket goes no later than the WebSocket.
    socket->setParent(webSocket);
    const UserSession *session = authenticate(*webSocket);
    if (session)
        accept(webSocket, socket, *session);
    else
        reject(webSocket);
}

// The library passes the WebSocket's read buffer size on to the socket under
// it: every socket in the handshake reads with the head's bound, and the one
// whose WebSocket is given another is the one the library upgraded. It
// reads without a bound from then on, as the WebSocket does.
//
// The library keeps its connection from the socket's disconnected to a slot
// of its own, on this thread, that deletes the socket, until the WebSocket
// is destroyed. An accepted socket moves to a worker thread that deletes it
// with its WebSocket; left in place, that slot would delete it a second
// time, from here, racing the worker (a freed socket posted to, or an event
// delivered to a socket already gone).
QTcpSocket *WebSocketServer::takeSocketOf(QWebSocket *webSocket)
{
    constexpr qint64 mark = maxHandshakeHeadSize + 1;
    webSocket->setReadBufferSize(mark);
    QTcpSocket *upgraded = nullptr;
    for (const Handshake &handshake : std::as_const(m_handshakes)) {
        if (handshake.socket && handshake.socket->readBufferSize() == mark)
            upgraded = handshake.socket;
    }
    webSocket->setReadBufferSize(0);
    if (upgraded) {
        endHandshake(upgraded);
        disconnect(upgraded, nullptr, this, nullptr);
    }
    return upgraded;
}

// The cookie alone counts, in header order: an unknown session id lets a
// later cookie of the name speak, a value that is no hex ends the search.
UserSession *WebSocketServer::authenticate(const QWebSocket &webSocket) const
{
    const QByteArray header = webSocket.request().rawHeader("Cookie");
    for (const QByteArray &piece : header.split(';')) {
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || piece.left(equals).trimmed() != HalvexUserSessionIdCookie::name)
            continue;
        const QByteArray hex = piece.mid(equals + 1).trimmed();
        QByteArray userSessionId;
        if (!decodeSecretHex(hex, &userSessionId)) {
            qCritical().noquote() << "Cannot parse userSessionIdHex: a value of" << hex.size()
                                  << "bytes";
            return nullptr;
        }
        // A session that is ending (logged out) opens nothing, as in the
        // JSON routes.
        UserSession *session = m_server->userSessionPool()->userSessionById(userSessionId);
        if (session && !session->isEnding())
            return session;
    }
    return nullptr;
}

void WebSocketServer::reject(QWebSocket *webSocket)
{
    qInfo().noquote() << "WebSocket authentication failed; the connection from"
                      << webSocket->peerAddress().toString() << "is closed.";
    webSocket->setParent(this);
    connect(webSocket, &QWebSocket::disconnected, webSocket, &QObject::deleteLater);
    webSocket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                     QStringLiteral("Authentication failed"));
}

void WebSocketServer::accept(QWebSocket *webSocket, QTcpSocket *socket, const UserSession &session)
{
    // Before the socket moves: the ticket stays on this thread.
    AdmissionTicket::giveBackOf(socket);
    qInfo().noquote() << "WebSocket opened for user" << session.userId() << "from"
                      << webSocket->peerAddress().toString();
    session.userSessionExpirer()->touch();
    auto *connection
        = new WebSocketConnection(webSocket, socket, session, m_memoryBudget, m_limits);
    // Queued, since the connection runs on its thread from here on.
    connect(connection, &WebSocketConnection::pinged, this, &WebSocketServer::onConnectionPinged);
    connect(connection, &WebSocketConnection::disconnected, this,
            [this, connection] { removeConnection(connection); });
    ++m_undestroyedConnectionCount;
    connect(connection, &QObject::destroyed, this, [this] { --m_undestroyedConnectionCount; });
    QThread *thread = tcp_connection::anySocketWorkerThread();
    connection->moveToThread(thread);
    QMetaObject::invokeMethod(connection, &WebSocketConnection::start, Qt::QueuedConnection);
    m_connections.insert(connection->userSessionId(), connection);
    m_threadByConnection.insert(connection, thread);
}

void WebSocketServer::onConnectionPinged(const QByteArray &userSessionId)
{
    if (UserSession *session = m_server->userSessionPool()->userSessionById(userSessionId))
        session->userSessionExpirer()->touch();
}

void WebSocketServer::removeConnection(WebSocketConnection *connection)
{
    if (!m_threadByConnection.remove(connection))
        return;
    m_connections.remove(connection->userSessionId(), connection);
    connection->deleteLater();
}

void WebSocketServer::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::TextMessagesCreated || m_connections.isEmpty())
        return;
    // Rooms in the order of their first message.
    QList<qint64> roomIds;
    QHash<qint64, QList<TextMessage>> textMessagesByRoomId;
    for (const TextMessage &textMessage :
         static_cast<const engine::TextMessagesCreatedEngineEvent &>(event).textMessages()) {
        QList<TextMessage> &ofRoom = textMessagesByRoomId[textMessage.roomId()];
        if (ofRoom.isEmpty())
            roomIds.append(textMessage.roomId());
        ofRoom.append(textMessage);
    }
    for (qint64 roomId : roomIds)
        sendToRoomMembers(roomId, textMessagesByRoomId.value(roomId));
}

void WebSocketServer::sendToRoomMembers(qint64 roomId, const QList<TextMessage> &textMessages)
{
    QList<WebSocketConnection *> recipients;
    for (const UserSession *session :
         m_server->userSessionPool()->userSessionsByRoomIds({roomId})) {
        const auto [begin, end] = m_connections.equal_range(session->userSessionId());
        for (auto it = begin; it != end; ++it)
            recipients.append(it.value());
    }
    if (recipients.isEmpty())
        return;
    const QString frame = makeJsonEvent(textMessagesCreatedEvent(textMessages));
    // The messages exist once committed; rolled back, they never did, and
    // the frame has nothing true to say.
    QPointer<WebSocketServer> self = this;
    m_server->tcpConnectionPool()->outgoingMessageGate()->deliverOnceCommitted(
            [self, recipients, frame] {
                if (self)
                    self->deliverFrame(recipients, frame);
            },
            [](storage::StorageFailureCause) {});
}

// One queued call per thread carries the frame to its recipients there.
// Those still open now are safe to call from it: a connection is deleted
// later than this call, on the same thread, and only after it has left the
// open ones.
void WebSocketServer::deliverFrame(const QList<WebSocketConnection *> &recipients,
                                   const QString &frame)
{
    QHash<QThread *, QList<WebSocketConnection *>> recipientsByThread;
    for (WebSocketConnection *connection : recipients) {
        if (QThread *thread = m_threadByConnection.value(connection))
            recipientsByThread[thread].append(connection);
    }
    for (auto it = recipientsByThread.cbegin(); it != recipientsByThread.cend(); ++it) {
        QMetaObject::invokeMethod(
                messengerOn(it.key()),
                [onThread = it.value(), frame] {
                    for (WebSocketConnection *connection : onThread)
                        connection->sendFrame(frame);
                },
                Qt::QueuedConnection);
    }
}

QObject *WebSocketServer::messengerOn(QThread *thread)
{
    QObject *&messenger = m_messengerByThread[thread];
    if (!messenger) {
        messenger = new QObject;
        messenger->moveToThread(thread);
    }
    return messenger;
}

// Out of the index at once: the session's socket hears of no later change.
void WebSocketServer::onUserSessionIsAboutToBeDestroyed(UserSession *session)
{
    const QList<WebSocketConnection *> ending = m_connections.values(session->userSessionId());
    if (ending.isEmpty())
        return;
    m_connections.remove(session->userSessionId());
    // After the frames that wait before it, so they arrive before the close.
    QPointer<WebSocketServer> self = this;
    m_server->tcpConnectionPool()->outgoingMessageGate()->runAfterWhatWaits([self, ending] {
        for (WebSocketConnection *connection : ending) {
            if (!self || !self->m_threadByConnection.contains(connection))
                continue;
            QMetaObject::invokeMethod(
                    connection,
                    [connection] {
                        connection->close(QWebSocketProtocol::CloseCodePolicyViolated,
                                          QStringLiteral("Session ended"));
                    },
                    Qt::QueuedConnection);
        }
    });
}

} // namespace http_request_processor_impl

#include "moc_WebSocketServer.cpp"
