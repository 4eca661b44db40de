#pragma once

#include "EncodedFrames.h"
#include "SharedNetworkMessage.h"

#include "impl/DeadlineList.h"

#include "serialization/DataFrameReader.h"

#include "TlsServerSocketListener.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QMutex>
#include <QObject>

#include <memory>

class ArrivalDeadline;
class MemoryBudget;
class MemoryBudgetAccount;
class QTcpSocket;

namespace tcp_connection {
class TcpConnection;
struct TcpConnectionLimits;
} // namespace tcp_connection

namespace tcp_connection_impl {

enum class ClosingBound;
struct WorkerDeadlines;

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
// It holds the client to TcpConnectionLimits (the login deadline is its
// connection's, on the main thread), counting each deadline in
// its thread's WorkerDeadlines (a list entry, not a timer of its own): it
// closes the connection when no whole frame has come for the ping timeout
// while none is under way; when a frame under way stops arriving (an
// ArrivalDeadline, made for the first frame that does not come in one
// read); when bytes wait for the client that it takes none of; when it lets more bytes pile up than
// it may, queued or in the socket (a message is never dropped from the middle of a live stream);
// and when it keeps sending malformed frames, or before its login announces a frame larger than it
// may send.
//
// The bytes it holds for the client (a frame under way, frames queued for
// it alone, bytes in the socket) are the memory budget's: a frame under way
// reads on only as far as the budget allows, waiting for it otherwise;
// before the login a message the budget refuses ends the connection.
//
// A TlsServerSocket calls it directly, other sockets through their signals.
class TcpSocketWorker : public QObject, private TlsServerSocketListener
{
    Q_OBJECT

public:
    // Enough to keep a reading client's stream full between two refills.
    static constexpr qint64 maxSocketBacklog = 256 * 1024;

    // Takes the socket as its child and reports to the connection (none:
    // to nobody). Nothing is read before start().
    TcpSocketWorker(QTcpSocket *socket,
                    std::shared_ptr<const tcp_connection::TcpConnectionLimits> limits,
                    std::shared_ptr<MemoryBudget> memoryBudget,
                    tcp_connection::TcpConnection *connection = nullptr);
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
    // The client has logged in: the bounds for strangers no longer hold.
    void onLoggedIn();
    // Closes the socket at once; its disconnection ends the connection.
    void abortConnection();

private slots:
    void onSocketReadyRead();
    void onSocketBytesWritten();
    void onSocketDisconnectedFromHost();

private:
    friend struct WorkerDeadlines;

    void onTlsSocketReadyRead() override;
    void onTlsSocketBytesWritten(qint64 bytes) override;
    void onTlsSocketDisconnected() override;

    // Runs the call with the connection on its thread, unless it has gone
    // by then.
    template<typename Call>
    void postToConnection(Call call);
    void readFrames(qint64 bytesRead);
    // Whether the frame begun at the front of the input may be taken.
    bool checkAnnouncedLength();
    // Follows what the input holds after a read: a frame under way is held
    // to its arrival deadline, none to the ping timeout.
    void followFrameInProgress(bool hasWholeFrame, qint64 bytesRead);
    ArrivalDeadline *frameDeadline();
    void dispatchPayload(const QByteArray &payload);
    void appendFrame(const QByteArrayList &pieces, bool isOwn);
    // Joins this worker to its thread's next flush pass.
    void scheduleFlush();
    // Flushes every worker of the calling thread that has joined the pass.
    static void runFlushPass();
    void leaveFlushPass();
    void flushOutBuffer();
    // What the socket takes of the queue while it holds less than
    // maxSocketBytes; false after a write error.
    bool writeQueued(qint64 maxSocketBytes);
    void dropQueued(qint64 count);
    void clearQueue();
    qint64 unsentBytes() const;
    qint64 socketUnsentBytes() const;
    // Whether bytes wait for the client: then its taking none of them is
    // watched, counted afresh when some have just left (the client reads).
    void watchUnsentBytes(bool hasProgressed);
    MemoryBudgetAccount *memoryAccount();
    // Tells the budget what the connection holds now.
    void settleMemory();
    void onMemoryFreed();
    void onPingTimeout();
    void onWriteStall();
    void onFrameDeadlineExpired();
    // Counts and logs the bound, then closes at once.
    void closeForBound(ClosingBound bound, const QString &why);
    void leaveDeadlines();
    void dropInput();

    QTcpSocket *m_socket;
    // Guards the pointer, not the connection: a post made under it is
    // either done before the connection starts going or not made at all.
    QMutex m_connectionLock;
    tcp_connection::TcpConnection *m_connection;
    std::shared_ptr<const tcp_connection::TcpConnectionLimits> m_limits;
    std::shared_ptr<MemoryBudget> m_memoryBudget;
    // Made when the connection first holds anything.
    MemoryBudgetAccount *m_memoryAccount = nullptr;
    // Qt's own TLS socket, which counts encrypted bytes apart.
    bool m_isQtTlsSocket;
    bool m_isCompressionAllowed = false;
    bool m_isLoggedIn = false;
    // Reading waits until the budget has memory again.
    bool m_isReadWaitingForMemory = false;
    // Over TLS a frame arrives intact or not at all: a client whose frames
    // the reader refuses is broken or hostile.
    DataFrameReader m_frameReader;
    // Made for the first frame that does not arrive in one read.
    ArrivalDeadline *m_frameDeadline = nullptr;
    // The length the frame under way announced when its deadline started,
    // -1 before its header was whole.
    qint64 m_frameInProgressLength = -1;
    // Clock's monotonic time of the latest whole frame (or the start).
    qint64 m_lastWholeFrameMillis = 0;
    // Frames not yet in the socket, the first one's first
    // m_writtenOfFirstPiece bytes already written.
    QByteArrayList m_outQueue;
    qsizetype m_writtenOfFirstPiece = 0;
    qint64 m_queuedBytes = 0;
    // Of m_queuedBytes, at most what was queued for this connection alone
    // (frames shared with a fan-out's other recipients cost it nothing).
    qint64 m_ownQueuedBytes = 0;
    // The thread's lists; null until start().
    WorkerDeadlines *m_deadlines = nullptr;
    DeadlineList::Entry m_pingDeadline {this};
    DeadlineList::Entry m_writeStallDeadline {this};
    bool m_isFlushScheduled = false;
    bool m_isFlushing = false;
    // The socket was full while frames waited: draining it frees much.
    bool m_hasHadBacklog = false;
    // Asked to close once the queue is written: no further frames queue up.
    bool m_isCloseRequested = false;
};

} // namespace tcp_connection_impl
