#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QWebSocketProtocol>

#include <memory>

class ArrivalDeadline;
class GreenTimer;
struct HttpServerLimits;
class MemoryBudget;
class MemoryBudgetAccount;
class WriteStallWatch;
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
// It owns the WebSocket, which owns the TCP socket under it, and lives on a
// socket worker thread from start() on: the encryption, writes and reads of
// a thousand open sockets stay off the main thread. Its owner on the main
// thread talks to it only by queued calls and signals, and deletes it (with
// deleteLater) only after disconnected, or when the owner itself goes.
//
// The peer is pinged every heartbeatMillis(session) – more often than every
// WebFaceLimits::pingIntervalMillis when the session's timeout is shorter,
// since every ping is reported as activity of the session, so that a web
// session never expires under an open socket – and cut off when it has not
// answered within pongTimeoutMillis. A close sends what is queued, then the
// close frame, and closes the socket gracefully at once: a peer still
// taking the frames gets them all, under the socket's own bounds (the
// write stall's, the closing timeout's, the lingering's), however long it
// takes to answer the close. What the peer sends is read by nobody: a message
// or frame above maxIncomingMessageSize closes the socket, and so does a
// frame the peer begins and does not finish as the server's bodyArrival has
// a body's length arrive (silent for 30 s, or not whole within 30 s and a
// second per KiB of maxIncomingFrameSize), with 1008 "Frame not finished in
// time". A peer that lets more than maxBacklogBytes pile up unsent, or takes
// nothing of what waits for the server's writeStallTimeoutMillis, is cut
// off.
//
// The unsent frames are drawn from the server's memory budget as they are
// handed to the socket. While the budget refuses the next one, frames wait
// in the connection's queue (each the text the other recipients share, not
// a copy of its own) until memory comes back: a WebSocket is never closed
// because others spent the budget, only for its own backlog, queued frames
// included, over WebFaceLimits::maxBacklogBytes.
class WebSocketConnection : public QObject
{
    Q_OBJECT

public:
    // The WebSocket open, tcpSocket the socket it runs on; made on the
    // thread they live on, without a parent, so that it can move.
    WebSocketConnection(QWebSocket *webSocket, QTcpSocket *tcpSocket,
                        const halvex_server_core::UserSession &userSession,
                        std::shared_ptr<MemoryBudget> memoryBudget, const HttpServerLimits &limits);

    static qint64 heartbeatMillis(const halvex_server_core::UserSession &userSession);

    // Set at construction, never changed: readable from any thread.
    const QByteArray &userSessionId() const { return m_userSessionId; }

    // On its own thread, from here on.
    // Starts the heartbeat, once on the thread the connection was moved to.
    void start();
    // One text frame, sent when the budget grants its memory; nothing once
    // the socket is closing.
    void sendFrame(const QString &text);
    // Starts the closing handshake, after the frames still queued.
    void close(QWebSocketProtocol::CloseCode closeCode, const QString &reason);

signals:
    // At every ping: the session is in use.
    void pinged(const QByteArray &userSessionId);
    // Once, when the socket has gone.
    void disconnected();

private:
    void onHeartbeat();
    void startAnswerDeadline();
    // Cuts the peer off past the backlog's bound, unsent or queued; whether it
    // did.
    bool checkBacklog();
    // Hands the queued frames to the socket while the budget grants them.
    void sendQueuedFrames();
    void sendFirstQueuedFrame();
    // The unsent bytes, as they are now, are what the budget holds for us.
    void settleBacklog();
    // After the WebSocket's own reading: bytes left in the socket are a
    // frame still arriving.
    void checkUnfinishedFrame();
    void cutOff(const char *reason);

    QWebSocket *m_webSocket;
    QTcpSocket *m_tcpSocket;
    const QByteArray m_userSessionId;
    const qint64 m_heartbeatMillis;
    GreenTimer *m_heartbeatTimer;
    // Armed by a ping that waits for its pong.
    GreenTimer *m_answerDeadline;
    ArrivalDeadline *m_frameDeadline;
    // Bytes of unfinished frames waiting in the socket at the last look.
    qint64 m_frameBytesWaiting = 0;
    // Frames the budget has not granted yet, and their UTF-16 units.
    QList<QString> m_queuedFrames;
    qint64 m_queuedBytes = 0;
    WriteStallWatch *m_stallWatch;
    MemoryBudgetAccount *m_backlogAccount;
};

} // namespace http_request_processor_impl
