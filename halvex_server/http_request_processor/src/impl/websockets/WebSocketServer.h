#pragma once

#include "HttpServerLimits.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QPointer>
#include <QString>
#include <QWebSocketServer>

#include <memory>

class LogLineBudget;
class MemoryBudget;
class QTcpSocket;
class QThread;

namespace engine {
class EngineEvent;
}

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace persistent_data_entities {
class TextMessage;
}

namespace http_request_processor_impl {

class WebSocketConnection;

// The event endpoint: Web API clients learn of new text messages here
// without polling. It never listens itself; it takes the sockets that begin
// with an upgrade request for the event path, already encrypted by the
// server's listener, and lets the library do the opening handshake.
//
// A new WebSocket is accepted by the session cookie of its upgrade request
// alone – the first cookie "HalvexUserSessionId" that names a live session –
// and closed with 1008 "Authentication failed" otherwise. An accepted one
// gets one frame per room and batch of created text messages, while its
// user is a member of that room; each room's frame is written once for all
// its recipients. Frames leave through the connection pool's outgoing gate,
// behind what waits there for the storage's commit. When the session ends
// (logout, expiry, the user suspended or deleted), its WebSockets are closed
// with 1008 "Session ended", likewise behind what waits.
//
// The opening handshake runs here; an accepted WebSocket moves to a socket
// worker thread, and frames reach it there by queued calls, one per thread
// and frame.
//
// At most maxSockets sockets live on this side at once, in the handshake or
// open; past that a new one is closed at once. A socket's slot comes back
// when the socket is gone, whatever ended it. An upgrade must be whole
// within WebFaceLimits::upgradeTimeoutMillis of its hand-over (a stage of the socket's
// AdmissionTicket, given back when the WebSocket is accepted), and its head
// keep to an HTTP head's bounds (a request line of
// HttpServerLimits::maxLineSize, a header block of maxHeaderBlockSize);
// otherwise the socket is closed. An upgrade the library refuses is
// answered and closed, lingering by the HTTP server's lingering bounds
// alone. Running upgrades are known by their sockets, whatever addresses
// those report. From the upgrade on, a socket belongs to its WebSocket
// alone: an accepted one goes with its connection, on the connection's
// thread, a refused one with its WebSocket here. The open WebSockets keep
// to the HTTP server's limits for arriving frames and stalled writes, and
// their unsent frames draw from the memory budget the HTTP server's bodies
// draw from. Main thread only.
class WebSocketServer : public QWebSocketServer
{
    Q_OBJECT

public:
    // Without the server's engine nothing is ever sent.
    WebSocketServer(halvex_server_core::HalvexServer *server, int maxSockets,
                    std::shared_ptr<MemoryBudget> memoryBudget, const HttpServerLimits &limits,
                    QObject *parent);
    ~WebSocketServer() override;

    // Takes the socket.
    void addSocket(QTcpSocket *socket);
    int openConnectionCount() const { return int(m_connections.size()); }
    // Sockets holding a slot: in the handshake, open, or still closing.
    int socketCount() const { return m_socketCount; }
    // Connections not yet destroyed on their threads, open ones included.
    int undestroyedConnectionCount() const { return m_undestroyedConnectionCount; }

private:
    // A socket in the opening handshake.
    struct Handshake
    {
        // Null once the socket has gone.
        QPointer<QTcpSocket> socket;
        QMetaObject::Connection headCheck;
        QMetaObject::Connection closing;
        // The socket deletes itself when it disconnects, until the
        // WebSocket on it ends it instead.
        QMetaObject::Connection deletion;
    };

    void watchHandshake(QTcpSocket *socket);
    // Closes the socket whose head has grown past the bounds.
    void checkHandshakeHead(QTcpSocket *socket);
    void refuseHandshake(QTcpSocket *socket, const QString &why);
    // Stops the head check and the deadline of the socket's handshake;
    // false when the socket is in none.
    bool stopWatchingHandshake(QTcpSocket *socket);
    // Ends the watch over the socket's handshake.
    void endHandshake(QTcpSocket *socket);
    // Forgets the handshakes whose sockets have gone.
    void dropGoneHandshakes();
    void onNewConnection();
    // The socket the library upgraded, taken back from it: from now on
    // nothing of the library's deletes or touches the socket. The library
    // hands over the WebSocket only.
    QTcpSocket *takeSocketOf(QWebSocket *webSocket);
    halvex_server_core::UserSession *authenticate(const QWebSocket &webSocket) const;
    void reject(QWebSocket *webSocket);
    void accept(QWebSocket *webSocket, QTcpSocket *socket,
                const halvex_server_core::UserSession &session);
    void onConnectionPinged(const QByteArray &userSessionId);
    void removeConnection(WebSocketConnection *connection);
    void onEngineEvent(const engine::EngineEvent &event);
    void sendToRoomMembers(qint64 roomId,
                           const QList<persistent_data_entities::TextMessage> &textMessages);
    void deliverFrame(const QList<WebSocketConnection *> &recipients, const QString &frame);
    // An object on thread through which calls reach the connections there.
    QObject *messengerOn(QThread *thread);
    void onUserSessionIsAboutToBeDestroyed(halvex_server_core::UserSession *session);

    halvex_server_core::HalvexServer *m_server;
    int m_maxSockets;
    std::shared_ptr<MemoryBudget> m_memoryBudget;
    const HttpServerLimits m_limits;
    int m_socketCount = 0;
    // In the opening handshake, by socket.
    QHash<QTcpSocket *, Handshake> m_handshakes;
    qint64 m_refusedHandshakeCount = 0;
    std::unique_ptr<LogLineBudget> m_refusedHandshakeLog;
    // By session id.
    QMultiHash<QByteArray, WebSocketConnection *> m_connections;
    // The open connections, each with the thread it lives on: what is not
    // here has been handed to deleteLater and must not be called again.
    QHash<WebSocketConnection *, QThread *> m_threadByConnection;
    QHash<QThread *, QObject *> m_messengerByThread;
    int m_undestroyedConnectionCount = 0;
};

} // namespace http_request_processor_impl
