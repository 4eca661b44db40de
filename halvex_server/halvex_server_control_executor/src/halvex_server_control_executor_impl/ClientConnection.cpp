/*
 * Keeps one TLS connection to the control server and exchanges DataFrame-framed messages over it.
 * start and the reconnect timer both go through renewSocket, which drops any old socket and builds
 * a new one. Losses from disconnects, socket errors or failed writes all funnel into
 * scheduleReconnect, which arms one randomized retry at a time. Incoming bytes collect in
 * m_inBuffer until whole frames can be emitted. Outgoing frames wait in m_outBuffer until the
 * socket takes them.
 */
#include "ClientConnection.h"

#include "prime/GreenTimer.h"
#include "serialization/DataFrame.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

namespace halvex_server_control_executor_impl {

// Without an explicit list, the trusted certificates are the default configuration's CA
// certificates, which are the system's.
ClientConnection::ClientConnection(const HostPort &serverHostPort)
    : ClientConnection(serverHostPort, QSslConfiguration::defaultConfiguration().caCertificates())
{
}

ClientConnection::ClientConnection(const HostPort &serverHostPort,
                                   const QList<QSslCertificate> &trustedCertificates)
    : m_serverHostPort(serverHostPort)
    , m_trustedCertificates(trustedCertificates)
    , m_reconnectTimer(new GreenTimer(this))
{
    // Single-shot, so each scheduled reconnect produces exactly one attempt.
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &GreenTimer::timeout, this, &ClientConnection::renewSocket);
}

ClientConnection::~ClientConnection() = default;

bool ClientConnection::isConnected() const
{
    // TCP alone is not enough; the handshake must also be complete.
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState
            && m_socket->isEncrypted();
}

void ClientConnection::start()
{
    renewSocket();
}

void ClientConnection::stop()
{
    m_reconnectTimer->stop();
    m_reconnectPending = false;
    m_inBuffer.clear();
    dropSocket();
}

void ClientConnection::dropSocket()
{
    if (!m_socket)
        return;
    // Signals are cut before abort, so the socket's own disconnect or error signals during abort
    // cannot schedule a reconnect.
    m_socket->disconnect(this);
    m_socket->abort();
    // deleteLater because this may run from within one of the socket's own signals.
    m_socket->deleteLater();
    m_socket = nullptr;
    // Unsent frames belong to the dropped socket and are discarded with it.
    m_outBuffer.clear();
}

void ClientConnection::renewSocket()
{
    m_reconnectPending = false;
    m_inBuffer.clear();
    dropSocket();
    // With an invalid address no socket is made and no retry is scheduled, so the connection stays
    // down until start is called again.
    if (!m_serverHostPort.isValid()) {
        qCritical().noquote() << "Wrong params provided: m_serverHostPort="
                              << m_serverHostPort.toString();
        return;
    }
    m_socket = new QSslSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QSslConfiguration configuration = m_socket->sslConfiguration();
    // This replaces the CA list, so only the given certificates can anchor the server's chain.
    configuration.setCaCertificates(m_trustedCertificates);
    m_socket->setSslConfiguration(configuration);
    connect(m_socket, &QSslSocket::sslErrors, this, &ClientConnection::onSocketSslErrors);
    // Connected for the channel means encrypted: nothing goes out before.
    connect(m_socket, &QSslSocket::encrypted, this, &ClientConnection::onSocketConnected);
    connect(m_socket, &QSslSocket::disconnected, this, &ClientConnection::onSocketDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ClientConnection::onSocketError);
    connect(m_socket, &QSslSocket::readyRead, this, &ClientConnection::onSocketReadyRead);
    connect(m_socket, &QSslSocket::hostFound, this, [] { qDebug() << "Host found"; });
    connect(m_socket, &QSslSocket::stateChanged, this, [](QAbstractSocket::SocketState state) {
        qDebug() << "Socket state changed to" << state;
    });
    qDebug().noquote() << "Connecting to: " << m_serverHostPort.toHostAndPortString();
    m_socket->connectToHostEncrypted(m_serverHostPort.host(), m_serverHostPort.port());
}

void ClientConnection::onSocketSslErrors(const QList<QSslError> &errors)
{
    const QList<QSslCertificate> chain = m_socket->peerCertificateChain();
    // The server's own leaf certificate being in the trusted list is what allows a host name
    // mismatch to be overlooked.
    const bool isPeerTrustedItself
            = !chain.isEmpty() && m_trustedCertificates.contains(chain.first());
    for (const QSslError &error : errors) {
        // One error that is not a mismatch, or a mismatch without a trusted leaf, refuses the
        // handshake. The socket then fails and schedules a reconnect.
        if (error.error() != QSslError::HostNameMismatch || !isPeerTrustedItself) {
            qDebug() << "Certificate of the control server refused:" << error.errorString();
            return;
        }
    }
    m_socket->ignoreSslErrors(errors);
}

void ClientConnection::onSocketConnected()
{
    qDebug().noquote() << "Socket Connected to: " << m_serverHostPort.toHostAndPortString();
    emit connectedToServer();
}

void ClientConnection::onSocketDisconnected()
{
    qDebug() << "Socket disconnected.";
    emit disconnectedFromServer();
    scheduleReconnect();
}

void ClientConnection::onSocketError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "Socket Error:" << socketError;
    scheduleReconnect();
}

void ClientConnection::scheduleReconnect()
{
    // An error and a disconnect often arrive together for one loss; the flag keeps them to a
    // single retry until renewSocket clears it.
    if (m_reconnectPending)
        return;
    m_reconnectPending = true;
    // A 32-bit random value times 5, shifted right by 32, is 0 to 4, so the delay is 1 to 5
    // seconds. For example, 0x80000000 gives 2, then 3 seconds.
    const int seconds = int((quint64(QRandomGenerator::global()->generate()) * 5) >> 32) + 1;
    qDebug().noquote().nospace() << "Next connection attempt will occur in ~" << seconds
                                 << " seconds.";
    m_reconnectTimer->startWithInterval(seconds * 1000LL);
}

void ClientConnection::onSocketReadyRead()
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    m_inBuffer.append(m_socket->readAll());
    // Each call removes one complete frame from the front of the buffer. A null frame ends the
    // loop and leaves any partial frame for the next read.
    for (DataFrame frame = DataFrame::readFrom(&m_inBuffer, maxFramePayloadLength);
         !frame.isNull(); frame = DataFrame::readFrom(&m_inBuffer, maxFramePayloadLength))
        emit incomingMessage(frame.data());
}

void ClientConnection::sendToServer(QByteArray message)
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    // A message sent while the channel is down is dropped, not queued.
    if (!isConnected()) {
        qCritical() << "m_socket is not connected";
        return;
    }
    m_outBuffer.append(DataFrame(message).toByteArray());
    flushOutBuffer();
}

void ClientConnection::flushOutBuffer()
{
    if (!m_socket || m_outBuffer.isEmpty())
        return;
    const qint64 written = m_socket->write(m_outBuffer);
    if (written == -1) {
        // A channel that cannot write is as good as lost: start over.
        qCritical() << "m_socket write error";
        dropSocket();
        emit disconnectedFromServer();
        scheduleReconnect();
        return;
    }
    // Only what the socket accepted is removed; the rest is retried every 100 ms until the buffer
    // is empty or the socket is dropped.
    m_outBuffer.remove(0, written);
    if (!m_outBuffer.isEmpty())
        QTimer::singleShot(100, this, &ClientConnection::flushOutBuffer);
}

} // namespace halvex_server_control_executor_impl

#include "moc_ClientConnection.cpp"
