#include "impl/TcpSocketWorker.h"

#include "FreedMemoryTrim.h"
#include "TcpConnection.h"
#include "TcpConnectionLimits.h"
#include "impl/BoundHitLog.h"
#include "impl/TcpSocketWorkerThread.h"

#include "messages/connection/HandshakeRequest.h"

#include "prime/Clock.h"

#include "ArrivalDeadline.h"
#include "MemoryBudgetAccount.h"
#include "TlsServerSocket.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <QSslSocket>

#include <limits>
#include <utility>

namespace tcp_connection_impl {

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using tcp_connection::TcpConnectionLimits;

namespace {

// Read in pieces, so that the frames of a large delivery are cut while it
// is read and the input buffer stays near one frame. A read asks for no more
// than is there: a request for exactly one buffered block takes that block
// over without a copy, and none allocates more than it returns.
constexpr qint64 readChunkSize = 0x100000;
// Entries of the out queue kept between messages: a few frames' pieces.
constexpr qsizetype keptQueueCapacity = 8;

bool allowsCompression(const NetworkMessage &message)
{
    const auto &handshake = static_cast<const HandshakeRequest &>(message);
    return handshake.networkMessageTypesSupportedByClient().contains(
            NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
}

// The workers of the calling thread that have frames to flush, in the order
// in which they got them; the pass is posted with the first as its context.
QList<TcpSocketWorker *> &workersAwaitingFlush()
{
    thread_local QList<TcpSocketWorker *> workers;
    return workers;
}

qint64 nowMillis()
{
    return Clock::current().monotonicMillis();
}

} // namespace

TcpSocketWorker::TcpSocketWorker(QTcpSocket *socket,
                                 std::shared_ptr<const TcpConnectionLimits> limits,
                                 std::shared_ptr<MemoryBudget> memoryBudget,
                                 tcp_connection::TcpConnection *connection)
    : m_socket(socket)
    , m_connection(connection)
    , m_limits(std::move(limits))
    , m_memoryBudget(std::move(memoryBudget))
    , m_isQtTlsSocket(qobject_cast<QSslSocket *>(socket) != nullptr)
    , m_frameReader(TcpConnectionLimits::maxFrameSizeBeforeLogin)
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    if (auto *tlsSocket = qobject_cast<TlsServerSocket *>(m_socket))
        tlsSocket->setListener(nullptr);
    leaveFlushPass();
    // The connection may be destroyed right after its last message (the
    // answer to a logout): that message is still waiting for the flush
    // scheduled behind this deletion, and would be lost with the socket.
    if (m_socket->state() == QAbstractSocket::ConnectedState && !m_outQueue.isEmpty()
        && writeQueued(std::numeric_limits<qint64>::max())) {
        m_socket->flush();
    }
    delete m_socket;
    leaveDeadlines();
    dropInput();
}

void TcpSocketWorker::detachConnection()
{
    const QMutexLocker locker(&m_connectionLock);
    m_connection = nullptr;
}

// The connection is the event's receiver: events still waiting when it is
// deleted are deleted with it.
template<typename Call>
void TcpSocketWorker::postToConnection(Call call)
{
    const QMutexLocker locker(&m_connectionLock);
    if (m_connection) {
        QMetaObject::invokeMethod(
                m_connection, [connection = m_connection, call = std::move(call)] { call(connection); },
                Qt::QueuedConnection);
    }
}

void TcpSocketWorker::start()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // What waits in the socket is not drawn from the memory budget yet.
    m_socket->setReadBufferSize(TcpConnectionLimits::socketReadBufferSize);

    // Workers are only ever moved to the socket worker threads.
    m_deadlines = static_cast<TcpSocketWorkerThread *>(thread())->deadlines();
    const qint64 now = nowMillis();
    m_lastWholeFrameMillis = now;
    m_deadlines->ping.startUntil(&m_pingDeadline, now + TcpConnectionLimits::pingTimeoutMillis);

    // Signal connections would cost every idle TLS connection their
    // connection data for as long as it lives.
    if (auto *tlsSocket = qobject_cast<TlsServerSocket *>(m_socket)) {
        tlsSocket->setListener(this);
    } else {
        connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this,
                &TcpSocketWorker::onSocketDisconnectedFromHost);
        // The queue refills the socket as it drains: its plain bytes, and
        // over Qt's TLS the encrypted ones as well.
        connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::onSocketBytesWritten);
        if (auto *sslSocket = qobject_cast<QSslSocket *>(m_socket)) {
            connect(sslSocket, &QSslSocket::encryptedBytesWritten, this,
                    &TcpSocketWorker::onSocketBytesWritten);
        }
    }
    // The protocol sniffer only peeked: bytes already buffered get no
    // further readyRead.
    QMetaObject::invokeMethod(this, &TcpSocketWorker::onSocketReadyRead, Qt::QueuedConnection);
    // A client gone before the connection existed sent its last signal to
    // nobody.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        QMetaObject::invokeMethod(this, &TcpSocketWorker::onSocketDisconnectedFromHost,
                                  Qt::QueuedConnection);
}

void TcpSocketWorker::onTlsSocketReadyRead()
{
    onSocketReadyRead();
}

// A TlsServerSocket counts only records that reached the system: one call
// covers what QSslSocket tells in two signals.
void TcpSocketWorker::onTlsSocketBytesWritten(qint64)
{
    onSocketBytesWritten();
}

void TcpSocketWorker::onSocketBytesWritten()
{
    watchUnsentBytes(true);
    flushOutBuffer();
    settleMemory();
}

void TcpSocketWorker::onTlsSocketDisconnected()
{
    onSocketDisconnectedFromHost();
}

void TcpSocketWorker::onLoggedIn()
{
    if (m_isLoggedIn)
        return;
    m_isLoggedIn = true;
    m_frameReader.setMaxDataLength(TcpConnectionLimits::maxFrameSize);
}

// Bytes that carry on a frame under way stay until it is whole: what they
// add to the input buffer is drawn from the budget before they are read.
// What begins a frame is read first (at most the socket's read buffer) and
// drawn with what it leaves.
void TcpSocketWorker::onSocketReadyRead()
{
    if (m_isReadWaitingForMemory) {
        // Bytes come all the same: the frame under way is not silent.
        if (m_frameDeadline && m_socket->bytesAvailable() > 0)
            m_frameDeadline->arrived(1);
        settleMemory();
        return;
    }
    // Closing the connection empties the socket and ends the loop.
    while (m_socket->bytesAvailable() > 0) {
        const qint64 size = qMin(m_socket->bytesAvailable(), readChunkSize);
        const qint64 growth = m_frameReader.bufferedSize() > 0 ? m_frameReader.growthFor(size) : 0;
        if (growth > 0 && !memoryAccount()->draw(growth)) {
            m_isReadWaitingForMemory = true;
            settleMemory();
            return;
        }
        m_frameReader.append(m_socket->read(size));
        readFrames(size);
        settleMemory();
    }
}

void TcpSocketWorker::onMemoryFreed()
{
    if (!m_isReadWaitingForMemory)
        return;
    m_isReadWaitingForMemory = false;
    onSocketReadyRead();
}

void TcpSocketWorker::readFrames(qint64 bytesRead)
{
    bool hasWholeFrame = false;
    while (checkAnnouncedLength()) {
        const DataFrame frame = m_frameReader.read();
        if (frame.isNull())
            break;
        // The frames of one read arrive together; their time is read before
        // the first message leaves for the main thread, so that whatever
        // happens there after it (a test moving its clock included) comes
        // later than their arrival.
        if (!hasWholeFrame)
            m_lastWholeFrameMillis = nowMillis();
        hasWholeFrame = true;
        dispatchPayload(frame.data());
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;

    if (m_frameReader.isStreamRefused()) {
        qCritical() << "The client sent" << m_frameReader.refusedFrameCount()
                    << "malformed frames. The connection is closed.";
        abortConnection();
        return;
    }
    const qint64 maxPendingInputSize = DataFrame::headerSize + m_frameReader.maxDataLength();
    if (m_frameReader.bufferedSize() > maxPendingInputSize) {
        qCritical() << "Pending input of" << m_frameReader.bufferedSize()
                    << "bytes exceeds the largest frame. The connection is closed.";
        abortConnection();
        return;
    }
    followFrameInProgress(hasWholeFrame, bytesRead);
}

// A stranger announcing more than a login needs is no client of ours: it is
// closed before it sends the rest.
bool TcpSocketWorker::checkAnnouncedLength()
{
    const qint64 announced = m_frameReader.announcedLength();
    if (m_isLoggedIn || announced <= TcpConnectionLimits::maxFrameSizeBeforeLogin)
        return true;
    closeForBound(ClosingBound::FrameSizeBeforeLogin,
                  QStringLiteral("A frame of %1 bytes was announced before the login, where at "
                                 "most %2 are taken.")
                          .arg(announced)
                          .arg(TcpConnectionLimits::maxFrameSizeBeforeLogin));
    return false;
}

// Only whole frames tell that the client is there; a frame under way must
// go on arriving instead, and holds the ping timeout off while it does.
void TcpSocketWorker::followFrameInProgress(bool hasWholeFrame, qint64 bytesRead)
{
    if (m_frameReader.bufferedSize() == 0) {
        if (m_frameDeadline)
            m_frameDeadline->stop();
        if (m_deadlines && (hasWholeFrame || !m_deadlines->ping.contains(&m_pingDeadline))) {
            m_deadlines->ping.startUntil(&m_pingDeadline,
                                         m_lastWholeFrameMillis + TcpConnectionLimits::pingTimeoutMillis);
        }
        return;
    }
    m_pingDeadline.leave();
    const qint64 announced = qMax<qint64>(m_frameReader.announcedLength(), -1);
    ArrivalDeadline *deadline = frameDeadline();
    if (hasWholeFrame || !deadline->isActive() || announced != m_frameInProgressLength) {
        m_frameInProgressLength = announced;
        deadline->start(qMax<qint64>(announced, 0));
    } else {
        deadline->arrived(bytesRead);
    }
}

ArrivalDeadline *TcpSocketWorker::frameDeadline()
{
    if (!m_frameDeadline) {
        m_frameDeadline = new ArrivalDeadline(m_limits->frameArrival, this);
        connect(m_frameDeadline, &ArrivalDeadline::expired, this,
                &TcpSocketWorker::onFrameDeadlineExpired);
    }
    return m_frameDeadline;
}

void TcpSocketWorker::onFrameDeadlineExpired()
{
    const ArrivalRules &rules = m_frameDeadline->rules();
    if (m_frameDeadline->wasSilent()) {
        closeForBound(ClosingBound::FrameSilence,
                      QStringLiteral("Nothing more of a frame under way came for %1 ms.")
                              .arg(rules.silenceMillis));
        return;
    }
    if (m_frameInProgressLength < 0) {
        closeForBound(ClosingBound::FrameArrivalTime,
                      QStringLiteral("No whole frame header came within %1 ms.")
                              .arg(rules.wholeWithinMillis(0)));
        return;
    }
    closeForBound(ClosingBound::FrameArrivalTime,
                  QStringLiteral("A frame of %1 bytes was not whole within %2 ms.")
                          .arg(m_frameInProgressLength)
                          .arg(rules.wholeWithinMillis(m_frameInProgressLength)));
}

void TcpSocketWorker::dispatchPayload(const QByteArray &payload)
{
    std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
    if (!message) {
        qCritical() << "Cannot create NetworkMessage from DataFrame.";
        return;
    }
    if (message->type() == NetworkMessageType::HandshakeRequest)
        m_isCompressionAllowed = allowsCompression(*message);
    postToConnection([networkMessage = tcp_connection::SharedNetworkMessage(message.release())](
                             tcp_connection::TcpConnection *connection) {
        connection->onNetworkMessageCreated(networkMessage);
    });
}

void TcpSocketWorker::sendToClientWithDeletion(
        const tcp_connection::SharedNetworkMessage &networkMessage)
{
    appendFrame(networkMessage->toFramePieces(m_isCompressionAllowed), true);
}

void TcpSocketWorker::sendEncoded(const tcp_connection::SharedEncodedFrames &encodedFrames)
{
    appendFrame(encodedFrames->pieces(m_isCompressionAllowed), false);
}

void TcpSocketWorker::appendFrame(const QByteArrayList &pieces, bool isOwn)
{
    // Messages still queued for a connection that is closing or has closed
    // have nobody to reach: kept, they would pile up towards the buffer limit
    // and be reported as write failures of a connection that ended normally.
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_isCloseRequested)
        return;
    qint64 frameSize = 0;
    for (const QByteArray &piece : pieces)
        frameSize += piece.size();
    const qint64 maxUnsent = m_isLoggedIn ? TcpConnectionLimits::maxUnsentBytes
                                          : TcpConnectionLimits::maxUnsentBytesBeforeLogin;
    if (unsentBytes() + frameSize > maxUnsent) {
        // Dropping this message would leave a hole in the client's stream;
        // a client that does not read starts afresh with a new connection.
        closeForBound(ClosingBound::UnsentBytes,
                      QStringLiteral("Unable to send networkMessage to client because m_outBuffer is "
                                     "full. %1 bytes would wait unread, where at most %2 may.")
                              .arg(unsentBytes() + frameSize)
                              .arg(maxUnsent));
        return;
    }
    // A stranger's answers that pile up are the budget's before they queue;
    // a client's, once they are found to wait. The first goes as to anyone.
    if (!m_isLoggedIn && unsentBytes() > 0 && !memoryAccount()->draw(frameSize)) {
        closeForBound(ClosingBound::MemoryBudget,
                      QStringLiteral("The memory budget refuses the %1 bytes of a message to a "
                                     "client that has not logged in.")
                              .arg(frameSize));
        return;
    }
    m_outQueue.append(pieces);
    m_queuedBytes += frameSize;
    if (isOwn)
        m_ownQueuedBytes += frameSize;
    scheduleFlush();
}

// One pass per thread flushes every worker that got frames since the last
// one, after whatever the thread has queued meanwhile: under load a batch of
// fan-out events reaches many connections before any is written, one TLS
// record and one system call carry several frames per connection, and the
// thread is woken once per pass rather than once per connection.
void TcpSocketWorker::scheduleFlush()
{
    if (m_isFlushScheduled)
        return;
    m_isFlushScheduled = true;
    QList<TcpSocketWorker *> &waiting = workersAwaitingFlush();
    waiting.append(this);
    if (waiting.size() == 1)
        QMetaObject::invokeMethod(this, &TcpSocketWorker::runFlushPass, Qt::QueuedConnection);
}

// Taken out first: a worker given frames while this runs joins the next
// pass. No worker is deleted while this runs: workers go by deleteLater.
void TcpSocketWorker::runFlushPass()
{
    const QList<TcpSocketWorker *> workers = std::exchange(workersAwaitingFlush(), {});
    for (TcpSocketWorker *worker : workers) {
        worker->m_isFlushScheduled = false;
        worker->flushOutBuffer();
    }
}

// The pass was posted with the first waiting worker as its context: when
// that one goes, the pass is posted again for the others.
void TcpSocketWorker::leaveFlushPass()
{
    if (!m_isFlushScheduled)
        return;
    m_isFlushScheduled = false;
    QList<TcpSocketWorker *> &waiting = workersAwaitingFlush();
    const bool wasContext = !waiting.isEmpty() && waiting.first() == this;
    waiting.removeOne(this);
    if (wasContext && !waiting.isEmpty())
        QMetaObject::invokeMethod(waiting.first(), &TcpSocketWorker::runFlushPass,
                                  Qt::QueuedConnection);
}

// Called again whenever the socket has passed bytes on, until the queue is
// empty. The socket's flush reports what it passed on while this runs (and
// then never again for those bytes): the loop, not that nested call, goes on
// while the socket takes more.
void TcpSocketWorker::flushOutBuffer()
{
    if (m_outQueue.isEmpty() || m_isFlushing)
        return;
    // The client has gone: what waits here can reach nobody.
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        clearQueue();
        return;
    }
    const QScopedValueRollback<bool> flushing(m_isFlushing, true);
    do {
        if (!writeQueued(maxSocketBacklog))
            return;
        m_socket->flush();
    } while (!m_outQueue.isEmpty() && m_socket->state() == QAbstractSocket::ConnectedState
             && socketUnsentBytes() < maxSocketBacklog);
    watchUnsentBytes(false);
    settleMemory();
    if (!m_outQueue.isEmpty()) {
        m_hasHadBacklog = true;
        qDebug() << "Not all data has been sent to the client. Another flushOutBuffer call "
                    "will be made.";
    } else if (m_isCloseRequested) {
        m_socket->disconnectFromHost();
    }
}

// Piece by piece: the socket gathers what it is given until it encrypts, so
// frames need no joining here.
bool TcpSocketWorker::writeQueued(qint64 maxSocketBytes)
{
    while (!m_outQueue.isEmpty()) {
        const qint64 room = maxSocketBytes - socketUnsentBytes();
        if (room <= 0)
            return true;
        const QByteArray &piece = m_outQueue.first();
        const qint64 size = qMin(room, qint64(piece.size() - m_writtenOfFirstPiece));
        const qint64 written = m_writtenOfFirstPiece == 0 && size == piece.size()
                ? m_socket->write(piece)
                : m_socket->write(piece.constData() + m_writtenOfFirstPiece, size);
        if (written == -1) {
            qCritical() << "QTcpSocket write error.";
            return false;
        }
        dropQueued(written);
        if (written < size)
            return true;
    }
    return true;
}

void TcpSocketWorker::dropQueued(qint64 count)
{
    m_queuedBytes -= count;
    // Which frames left first is not kept: what is left of the connection's
    // own is at most what is left at all.
    m_ownQueuedBytes = qMin(m_ownQueuedBytes, m_queuedBytes);
    while (count > 0) {
        const qsizetype left = m_outQueue.first().size() - m_writtenOfFirstPiece;
        if (count < left) {
            m_writtenOfFirstPiece += qsizetype(count);
            return;
        }
        count -= left;
        m_outQueue.removeFirst();
        m_writtenOfFirstPiece = 0;
    }
    if (m_outQueue.isEmpty())
        clearQueue();
}

void TcpSocketWorker::clearQueue()
{
    // A list long enough for a backlog is released; the few entries of a
    // fan-out's frames are kept, not allocated again for every message.
    if (m_outQueue.capacity() > keptQueueCapacity)
        m_outQueue = QByteArrayList();
    else
        m_outQueue.clear();
    m_writtenOfFirstPiece = 0;
    m_queuedBytes = 0;
    m_ownQueuedBytes = 0;
    // The socket's buffers that held the backlog are free now.
    if (m_hasHadBacklog) {
        m_hasHadBacklog = false;
        tcp_connection::FreedMemoryTrim::request();
    }
}

// A graceful close: what the client was sent before still reaches it, as
// fast as it reads.
void TcpSocketWorker::closeAfterPendingWrites()
{
    m_isCloseRequested = true;
    if (m_outQueue.isEmpty())
        m_socket->disconnectFromHost();
    else
        flushOutBuffer();
}

qint64 TcpSocketWorker::unsentBytes() const
{
    return m_queuedBytes + socketUnsentBytes();
}

// A TLS socket keeps what it has not encrypted yet and what it encrypted
// but could not write: both wait for the client. Asked on every write:
// the socket's kind is looked up once.
qint64 TcpSocketWorker::socketUnsentBytes() const
{
    return m_socket->bytesToWrite()
            + (m_isQtTlsSocket ? static_cast<const QSslSocket *>(m_socket)->encryptedBytesToWrite() : 0);
}

// Bytes written to an idle socket start their own count; later ones wait
// behind them and move it only when the client takes some.
void TcpSocketWorker::watchUnsentBytes(bool hasProgressed)
{
    if (!m_deadlines || unsentBytes() == 0) {
        m_writeStallDeadline.leave();
        return;
    }
    if (hasProgressed || !m_deadlines->writeStall.contains(&m_writeStallDeadline)) {
        m_deadlines->writeStall.startUntil(&m_writeStallDeadline,
                                           nowMillis() + TcpConnectionLimits::writeStallTimeoutMillis);
    }
}

MemoryBudgetAccount *TcpSocketWorker::memoryAccount()
{
    if (!m_memoryAccount) {
        m_memoryAccount = new MemoryBudgetAccount(m_memoryBudget, this);
        connect(m_memoryAccount, &MemoryBudgetAccount::memoryFreed, this,
                &TcpSocketWorker::onMemoryFreed);
    }
    return m_memoryAccount;
}

// Measured, so that whatever was drawn ahead comes back as soon as it is
// no longer held: the input buffer, what the socket has decrypted for it,
// the frames queued for this client alone and what the socket has yet to
// send. A connection that holds nothing beyond the moment (at most what
// its socket is about to send) gets no account: a quiet one costs none.
void TcpSocketWorker::settleMemory()
{
    if (!m_memoryAccount && m_frameReader.bufferedSize() == 0 && m_outQueue.isEmpty())
        return;
    memoryAccount()->settle(m_frameReader.heldBytes() + m_socket->bytesAvailable() + m_ownQueuedBytes
                            + socketUnsentBytes());
}

void TcpSocketWorker::onPingTimeout()
{
    qDebug() << "Ping timeout.";
    abortConnection();
}

void TcpSocketWorker::onWriteStall()
{
    if (unsentBytes() == 0)
        return;
    closeForBound(ClosingBound::WriteStall,
                  QStringLiteral("The client took none of %1 bytes waiting for it for %2 ms.")
                          .arg(unsentBytes())
                          .arg(TcpConnectionLimits::writeStallTimeoutMillis));
}

void TcpSocketWorker::closeForBound(ClosingBound bound, const QString &why)
{
    BoundHitLog::closed(bound, why, m_socket->peerAddress());
    abortConnection();
}

void TcpSocketWorker::abortConnection()
{
    leaveDeadlines();
    if (m_frameDeadline)
        m_frameDeadline->stop();
    m_socket->abort();
    clearQueue();
    dropInput();
    settleMemory();
}

// A client gone in the middle of a large frame leaves that much free in
// this thread's arena.
void TcpSocketWorker::dropInput()
{
    if (m_frameReader.heldBytes() > TcpConnectionLimits::maxFrameSizeBeforeLogin)
        tcp_connection::FreedMemoryTrim::request();
    m_frameReader = DataFrameReader(m_frameReader.maxDataLength());
}

void TcpSocketWorker::leaveDeadlines()
{
    m_pingDeadline.leave();
    m_writeStallDeadline.leave();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    qDebug() << "Disconnected From Host.";
    postToConnection(
            [](tcp_connection::TcpConnection *connection) { connection->onDisconnectedFromHost(); });
}

} // namespace tcp_connection_impl

#include "moc_TcpSocketWorker.cpp"
