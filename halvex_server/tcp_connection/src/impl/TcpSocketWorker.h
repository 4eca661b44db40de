#pragma once

#include "EncodedFrames.h"
#include "SharedNetworkMessage.h"

#include "impl/PingDeadlineList.h"

#include "serialization/DataFrameReader.h"

#include "TlsServerSocketListener.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>
#include <QObject>

class QTcpSocket;

namespace tcp_connection {
class TcpConnection;
}

namespace tcp_connection_impl {

// The socket side of one client connection, living on a socket worker
// thread: it cuts the incoming bytes into frames, decodes them into messages
// for the main thread, and encodes, frames and writes the messages that the
// main thread hands it.
//
// Frames wait in a queue of pieces, most of them shared with other
// connections (a large room's member list, a fan-out event), and go into the
// socket only while it holds less than maxSocketBacklog unsent bytes, more
// as the client reads: the socket encrypts and copies what it is given, so
// what a connection owns stays near that bound however much is queued.
//
// What it reads and the client's leaving are posted to its connection on
// the main thread, as long as that connection lives.
//
// It closes the connection when nothing has arrived for pingTimeoutMillis
// (counted by its thread's PingDeadlineList, not a timer of its own),
// when the client keeps sending malformed frames, and when a client that
// does not read lets more than maxOutBufferSize bytes pile up for it,
// queued or in the socket: a message is never dropped from the middle of a
// live stream.
//
// A TlsServerSocket calls it directly, other sockets through their signals.
class TcpSocketWorker : public QObject, private TlsServerSocketListener
{
    Q_OBJECT

public:
    static constexpr int maxFramePayloadSize = 0x800000;
    static constexpr qint64 pingTimeoutMillis = 31500;
    static constexpr qint64 maxOutBufferSize = 0x2800000;
    // Enough to keep a reading client's stream full between two refills.
    static constexpr qint64 maxSocketBacklog = 256 * 1024;

    // Takes the socket as its child and reports to the connection (none:
    // to nobody). Nothing is read before start().
    explicit TcpSocketWorker(QTcpSocket *socket, tcp_connection::TcpConnection *connection = nullptr);
    ~TcpSocketWorker() override;

    // Called by the connection as it goes, on its own thread: nothing is
    // posted to it afterwards.
    void detachConnection();

public slots:
    // Runs once, on the worker thread.
    void start();
    void sendToClientWithDeletion(const tcp_connection::SharedNetworkMessage &networkMessage);
    // Called on the worker's thread with a message framed for many connections.
    void sendEncoded(const tcp_connection::SharedEncodedFrames &encodedFrames);
    void closeAfterPendingWrites();
    // Closes the socket at once; its disconnection ends the connection.
    void abortConnection();

private slots:
    void onSocketReadyRead();
    void flushOutBuffer();
    void onSocketDisconnectedFromHost();
    void onPingTimeout();

private:
    friend class PingDeadlineList;

    void onTlsSocketReadyRead() override;
    void onTlsSocketBytesWritten(qint64 bytes) override;
    void onTlsSocketDisconnected() override;

    // Runs the call with the connection on its thread, unless it has gone
    // by then.
    template<typename Call>
    void postToConnection(Call call);
    void readFrames();
    void dispatchPayload(const QByteArray &payload);
    void appendFrame(const QByteArrayList &pieces);
    // Joins this worker to its thread's next flush pass.
    void scheduleFlush();
    // Flushes every worker of the calling thread that has joined the pass.
    static void runFlushPass();
    void leaveFlushPass();
    // What the socket takes of the queue while it holds less than
    // maxSocketBytes; false after a write error.
    bool writeQueued(qint64 maxSocketBytes);
    void dropQueued(qint64 count);
    void clearQueue();

    QTcpSocket *m_socket;
    // Guards the pointer, not the connection: a post made under it is
    // either done before the connection starts going or not made at all.
    QMutex m_connectionLock;
    tcp_connection::TcpConnection *m_connection;
    bool m_isCompressionAllowed = false;
    // Over TLS a frame arrives intact or not at all: a client whose frames
    // the reader refuses is broken or hostile.
    DataFrameReader m_frameReader {maxFramePayloadSize};
    // Frames not yet in the socket, the first one's first
    // m_writtenOfFirstPiece bytes already written.
    QByteArrayList m_outQueue;
    qsizetype m_writtenOfFirstPiece = 0;
    qint64 m_queuedBytes = 0;
    // The thread's list; null until start().
    PingDeadlineList *m_pingDeadlines = nullptr;
    PingDeadlineList::Entry m_pingDeadline {this};
    bool m_isFlushScheduled = false;
    bool m_isFlushing = false;
    // The socket was full while frames waited: draining it frees much.
    bool m_hasHadBacklog = false;
    // Asked to close once the queue is written: no further frames queue up.
    bool m_isCloseRequested = false;
};

} // namespace tcp_connection_impl
