#include "impl/TcpSocketWorker.h"

#include "FreedMemoryTrim.h"
#include "TcpConnection.h"
#include "impl/TcpSocketWorkerThread.h"

#include "messages/connection/HandshakeRequest.h"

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

namespace {

// Read in pieces, so that the frames of a large delivery are cut while it
// is read and the input buffer stays near one frame. A read asks for no more
// than is there: a request for exactly one buffered block takes that block
// over without a copy, and none allocates more than it returns.
constexpr qint64 readChunkSize = 0x100000;
constexpr qint64 maxPendingInputSize = DataFrame::headerSize + TcpSocketWorker::maxFramePayloadSize;
// Entries of the out queue kept between messages: a few frames' pieces.
constexpr qsizetype keptQueueCapacity = 8;

bool allowsCompression(const NetworkMessage &message)
{
    const auto &handshake = static_cast<const HandshakeRequest &>(message);
    return handshake.networkMessageTypesSupportedByClient().contains(
            NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
}

// A TLS socket keeps what it has not encrypted yet and what it encrypted
// but could not write: both wait for the client.
qint64 pendingSocketBytes(const QTcpSocket &socket)
{
    const auto *sslSocket = qobject_cast<const QSslSocket *>(&socket);
    return socket.bytesToWrite() + (sslSocket ? sslSocket->encryptedBytesToWrite() : 0);
}

// The workers of the calling thread that have frames to flush, in the order
// in which they got them; the pass is posted with the first as its context.
QList<TcpSocketWorker *> &workersAwaitingFlush()
{
    thread_local QList<TcpSocketWorker *> workers;
    return workers;
}

} // namespace

TcpSocketWorker::TcpSocketWorker(QTcpSocket *socket, tcp_connection::TcpConnection *connection)
    : m_socket(socket)
    , m_connection(connection)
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
    if (m_pingDeadlines)
        m_pingDeadlines->remove(&m_pingDeadline);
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

    // Workers are only ever moved to the socket worker threads.
    m_pingDeadlines = static_cast<TcpSocketWorkerThread *>(thread())->pingDeadlines();
    m_pingDeadlines->restart(&m_pingDeadline);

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
        connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::flushOutBuffer);
        if (auto *sslSocket = qobject_cast<QSslSocket *>(m_socket)) {
            connect(sslSocket, &QSslSocket::encryptedBytesWritten, this,
                    &TcpSocketWorker::flushOutBuffer);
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
    flushOutBuffer();
}

void TcpSocketWorker::onTlsSocketDisconnected()
{
    onSocketDisconnectedFromHost();
}

void TcpSocketWorker::onSocketReadyRead()
{
    if (m_socket->bytesAvailable() > 0)
        m_pingDeadlines->restart(&m_pingDeadline);
    // Closing the connection empties the socket and ends the loop.
    while (m_socket->bytesAvailable() > 0) {
        m_frameReader.append(m_socket->read(qMin(m_socket->bytesAvailable(), readChunkSize)));
        readFrames();
    }
}

void TcpSocketWorker::readFrames()
{
    for (DataFrame frame = m_frameReader.read(); !frame.isNull(); frame = m_frameReader.read())
        dispatchPayload(frame.data());

    if (m_frameReader.isStreamRefused()) {
        qCritical() << "The client sent" << m_frameReader.refusedFrameCount()
                    << "malformed frames. The connection is closed.";
        abortConnection();
        return;
    }
    if (m_frameReader.bufferedSize() > maxPendingInputSize) {
        qCritical() << "Pending input of" << m_frameReader.bufferedSize()
                    << "bytes exceeds the largest frame. The connection is closed.";
        abortConnection();
    }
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
    appendFrame(networkMessage->toFramePieces(m_isCompressionAllowed));
}

void TcpSocketWorker::sendEncoded(const tcp_connection::SharedEncodedFrames &encodedFrames)
{
    appendFrame(encodedFrames->pieces(m_isCompressionAllowed));
}

void TcpSocketWorker::appendFrame(const QByteArrayList &pieces)
{
    // Messages still queued for a connection that is closing or has closed
    // have nobody to reach: kept, they would pile up towards the buffer limit
    // and be reported as write failures of a connection that ended normally.
    if (m_socket->state() != QAbstractSocket::ConnectedState || m_isCloseRequested)
        return;
    qint64 frameSize = 0;
    for (const QByteArray &piece : pieces)
        frameSize += piece.size();
    const qint64 pending = m_queuedBytes + pendingSocketBytes(*m_socket);
    if (pending + frameSize > maxOutBufferSize) {
        // Dropping this message would leave a hole in the client's stream;
        // a client that does not read starts afresh with a new connection.
        qCritical() << "Unable to send networkMessage to client because m_outBuffer is full."
                    << "The connection is closed.";
        abortConnection();
        return;
    }
    m_outQueue.append(pieces);
    m_queuedBytes += frameSize;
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
             && pendingSocketBytes(*m_socket) < maxSocketBacklog);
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
        const qint64 room = maxSocketBytes - pendingSocketBytes(*m_socket);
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

void TcpSocketWorker::onPingTimeout()
{
    qDebug() << "Ping timeout.";
    abortConnection();
}

void TcpSocketWorker::abortConnection()
{
    if (m_pingDeadlines)
        m_pingDeadlines->remove(&m_pingDeadline);
    m_socket->abort();
    clearQueue();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    qDebug() << "Disconnected From Host.";
    postToConnection(
            [](tcp_connection::TcpConnection *connection) { connection->onDisconnectedFromHost(); });
}

} // namespace tcp_connection_impl

#include "moc_TcpSocketWorker.cpp"
