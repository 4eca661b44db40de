#include "impl/TcpSocketWorker.h"

#include "impl/TcpSocketWorkerThread.h"

#include "messages/connection/HandshakeRequest.h"

#include "prime/GreenTimer.h"

#include <QDebug>
#include <QSslSocket>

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

} // namespace

TcpSocketWorker::TcpSocketWorker(QTcpSocket *socket)
    : m_socket(socket)
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    // The connection may be destroyed right after its last message (the
    // answer to a logout): that message is still waiting for the flush
    // scheduled behind this deletion, and would be lost with the socket.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        flushOutBuffer();
    delete m_socket;
    if (m_pingDeadlines)
        m_pingDeadlines->remove(&m_pingDeadline);
}

void TcpSocketWorker::start()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    // Workers are only ever moved to the socket worker threads.
    m_pingDeadlines = static_cast<TcpSocketWorkerThread *>(thread())->pingDeadlines();
    m_pingDeadlines->restart(&m_pingDeadline);

    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this,
            &TcpSocketWorker::onSocketDisconnectedFromHost);
    // The protocol sniffer only peeked: bytes already buffered get no
    // further readyRead.
    QMetaObject::invokeMethod(this, &TcpSocketWorker::onSocketReadyRead, Qt::QueuedConnection);
    // A client gone before the connection existed sent its last signal to
    // nobody.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        QMetaObject::invokeMethod(this, &TcpSocketWorker::onSocketDisconnectedFromHost,
                                  Qt::QueuedConnection);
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
    emit networkMessageCreated(tcp_connection::SharedNetworkMessage(message.release()));
}

void TcpSocketWorker::sendToClientWithDeletion(
        const tcp_connection::SharedNetworkMessage &networkMessage)
{
    appendFrame(DataFrame(networkMessage->toByteArray(m_isCompressionAllowed)).toByteArray());
}

void TcpSocketWorker::sendEncoded(const tcp_connection::SharedEncodedFrames &encodedFrames)
{
    appendFrame(encodedFrames->frame(m_isCompressionAllowed));
}

void TcpSocketWorker::appendFrame(const QByteArray &frame)
{
    // Messages still queued for a connection that is closing or has closed
    // have nobody to reach: kept, they would pile up towards the buffer limit
    // and be reported as write failures of a connection that ended normally.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 pending = m_outBuffer.size() + pendingSocketBytes(*m_socket);
    if (pending + frame.size() > maxOutBufferSize) {
        // Dropping this message would leave a hole in the client's stream;
        // a client that does not read starts afresh with a new connection.
        qCritical() << "Unable to send networkMessage to client because m_outBuffer is full."
                    << "The connection is closed.";
        abortConnection();
        return;
    }
    m_outBuffer.append(frame);
    scheduleFlush();
}

// The messages already queued for this connection join the same write: under
// load one TLS record and one system call carry many frames.
void TcpSocketWorker::scheduleFlush()
{
    if (m_isFlushScheduled)
        return;
    m_isFlushScheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_isFlushScheduled = false;
                flushOutBuffer();
            },
            Qt::QueuedConnection);
}

void TcpSocketWorker::flushOutBuffer()
{
    if (m_outBuffer.isEmpty())
        return;
    // The client has gone: what waits here can reach nobody.
    if (m_socket->state() == QAbstractSocket::UnconnectedState) {
        m_outBuffer.clear();
        return;
    }
    const qint64 written = m_socket->write(m_outBuffer);
    if (written == -1) {
        qCritical() << "QTcpSocket write error.";
        return;
    }
    if (written == m_outBuffer.size())
        m_outBuffer.clear(); // releases the memory, unlike remove()
    else
        m_outBuffer.remove(0, written);
    if (!m_outBuffer.isEmpty()) {
        qDebug() << "Not all data has been sent to the client. Another flushOutBuffer call "
                    "will be made.";
        if (!m_flushRetryTimer) {
            m_flushRetryTimer = new GreenTimer(this);
            connect(m_flushRetryTimer, &GreenTimer::timeout, this, &TcpSocketWorker::flushOutBuffer);
            m_flushRetryTimer->setInterval(partialWriteRetryMillis);
            m_flushRetryTimer->setSingleShot(true);
        }
        m_flushRetryTimer->start();
    }
    m_socket->flush();
}

// A graceful close: what the client was sent before still reaches it.
void TcpSocketWorker::closeAfterPendingWrites()
{
    flushOutBuffer();
    m_socket->disconnectFromHost();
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
    if (m_flushRetryTimer)
        m_flushRetryTimer->stop();
    m_socket->abort();
    m_outBuffer.clear();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    qDebug() << "Disconnected From Host.";
    emit disconnectedFromHost();
}

} // namespace tcp_connection_impl
