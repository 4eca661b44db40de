#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWebSocketProtocol>

class GreenTimer;
class QTcpSocket;
class QWebSocket;

namespace halvex_server_core {
class HalvexServer;
class UserSession;
} // namespace halvex_server_core

namespace http_request_processor_impl {

// One open WebSocket of the event endpoint, for one user session. It keeps
// the session's id, never the session: the session may end first, and the
// server then closes the socket.
//
// It owns the WebSocket, which owns the TCP socket under it. The peer is
// pinged every pingIntervalMillis – more often when the session's timeout is
// shorter, since every ping counts as activity of the session, so that a web
// session never expires under an open socket – and cut off when it has not
// answered within pongTimeoutMillis, or has not finished a closing handshake
// in that time. What the peer sends is read by nobody: a message or frame
// above maxIncomingMessageSize closes the socket. A peer that lets more than
// maxBacklogBytes pile up unsent is cut off.
//
// disconnected is emitted once, when the socket has gone; the owner deletes
// the connection later.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 pingIntervalMillis = 30000;
    static constexpr qint64 pongTimeoutMillis = 20000;
    static constexpr quint64 maxIncomingMessageSize = 4096;
    static constexpr qint64 maxBacklogBytes = 8 * 1024 * 1024;

    // The WebSocket open, tcpSocket the socket it runs on.
    WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket,
                        const halvex_server_core::UserSession &userSession, QObject *parent);

    const QByteArray &userSessionId() const { return m_userSessionId; }
    // One text frame; nothing once the socket is closing.
    void sendFrame(const QString &text);
    // Starts the closing handshake.
    void close(QWebSocketProtocol::CloseCode closeCode, const QString &reason);

signals:
    void disconnected();

private:
    static qint64 heartbeatMillis(const halvex_server_core::UserSession &userSession);
    void onHeartbeat();
    void touchUserSession() const;
    void startAnswerDeadline();
    // Cuts the peer off past maxBacklogBytes unsent; whether it did.
    bool checkBacklog();
    void cutOff(const char *reason);

    QWebSocket *m_webSocket;
    QTcpSocket *m_tcpSocket;
    QByteArray m_userSessionId;
    halvex_server_core::HalvexServer *m_server;
    GreenTimer *m_heartbeatTimer;
    // Armed by a ping that waits for its pong, and by a close that waits for
    // the peer's.
    GreenTimer *m_answerDeadline;
};

} // namespace http_request_processor_impl
