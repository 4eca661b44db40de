#include "TlsServerSocket.h"

#include "TlsServerSocketListener.h"
#include "WriteStallWatch.h"

#include "impl/TlsSocketBioBinding.h"
#include "impl/TlsSocketNotifier.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QDebug>
#include <QHostAddress>
#include <QPointer>
#include <QSocketNotifier>
#include <QVariant>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using qtaux_network_impl::TlsSocketBioBinding;

// A TLS record carries at most this much plaintext.
constexpr qint64 tlsRecordPayloadSize = 16384;
// The reads of a lingering close per turn of the event loop, at most: a peer
// that sends without a pause does not keep the thread from its other
// connections.
constexpr int lingeringReadsPerTurn = 64;

// Qt's names for what OpenSSL found wrong with a certificate, so that the
// lines read as they do for Qt's own sockets.
QSslError::SslError sslErrorOfVerifyResult(int result)
{
    switch (result) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        return QSslError::UnableToGetIssuerCertificate;
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        return QSslError::UnableToDecryptCertificateSignature;
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        return QSslError::UnableToDecodeIssuerPublicKey;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        return QSslError::CertificateSignatureFailed;
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QSslError::CertificateNotYetValid;
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return QSslError::CertificateExpired;
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
        return QSslError::InvalidNotBeforeField;
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        return QSslError::InvalidNotAfterField;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        return QSslError::SelfSignedCertificate;
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        return QSslError::SelfSignedCertificateInChain;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        return QSslError::UnableToGetLocalIssuerCertificate;
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        return QSslError::UnableToVerifyFirstCertificate;
    case X509_V_ERR_CERT_REVOKED:
        return QSslError::CertificateRevoked;
    case X509_V_ERR_INVALID_CA:
        return QSslError::InvalidCaCertificate;
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
        return QSslError::PathLengthExceeded;
    case X509_V_ERR_INVALID_PURPOSE:
        return QSslError::InvalidPurpose;
    case X509_V_ERR_CERT_UNTRUSTED:
        return QSslError::CertificateUntrusted;
    case X509_V_ERR_CERT_REJECTED:
        return QSslError::CertificateRejected;
    default:
        return QSslError::UnspecifiedError;
    }
}

// No key is ever offered: the client's request is logged and refused.
unsigned int refusePreSharedKey(SSL *, const char *, unsigned char *, unsigned int)
{
    qDebug() << "SslSocketLogger::onPreSharedKeyAuthenticationRequired";
    return 0;
}

// OpenSSL's queued errors in one line, as Qt words a handshake failure.
QString takeTlsErrorText(const char *what)
{
    QString text = QString::fromLatin1(what);
    bool isFirst = true;
    while (const unsigned long error = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(error, line, sizeof line);
        text += (isFirst ? QStringLiteral(": ") : QStringLiteral(", ")) + QString::fromLatin1(line);
        isFirst = false;
    }
    return text;
}

// Every connection that a listener accepts has the same local address; one
// copy of it serves them all instead of one allocation each. Equal addresses
// may still differ in their scope.
QHostAddress sharedLocalAddress(const sockaddr_storage &local)
{
    thread_local QHostAddress shared;
    const QHostAddress address(reinterpret_cast<const sockaddr *>(&local));
    if (address != shared || address.scopeId() != shared.scopeId())
        shared = address;
    return shared;
}

quint16 portOfSocketAddress(const sockaddr_storage &address)
{
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port);
    return ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
}

// No error, or one that the next notification of the socket resolves.
bool isRetryable(int tlsError)
{
    return tlsError == SSL_ERROR_NONE || tlsError == SSL_ERROR_WANT_READ
            || tlsError == SSL_ERROR_WANT_WRITE;
}

// Which option of the system a socket option is; level -1 for none.
struct SystemSocketOption
{
    int level = -1;
    int name = 0;
};

SystemSocketOption systemSocketOption(QAbstractSocket::SocketOption option)
{
    switch (option) {
    case QAbstractSocket::LowDelayOption:
        return {IPPROTO_TCP, TCP_NODELAY};
    case QAbstractSocket::KeepAliveOption:
        return {SOL_SOCKET, SO_KEEPALIVE};
    case QAbstractSocket::SendBufferSizeSocketOption:
        return {SOL_SOCKET, SO_SNDBUF};
    case QAbstractSocket::ReceiveBufferSizeSocketOption:
        return {SOL_SOCKET, SO_RCVBUF};
    default:
        return {};
    }
}

QString remoteHostClosedText()
{
    return QStringLiteral("The remote host closed the connection");
}

QString noBioText(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": out of memory for the socket's BIO");
}

} // namespace

// The socket whose handshake runs on this thread: OpenSSL calls back about a
// client's certificate only from inside SSL_do_handshake, and pointing each
// connection at its socket through ex_data would cost every connection an
// allocation for as long as it lives.
thread_local TlsServerSocket *TlsServerSocket::t_handshakingSocket = nullptr;

TlsServerSocket::TlsServerSocket(ssl_ctx_st *context, QObject *parent)
    : QTcpSocket(parent)
    , m_ssl(context ? SSL_new(context) : nullptr)
    , m_closingTimeoutMillis(WriteStallWatch::defaultTimeoutMillis)
{
    if (!m_ssl)
        return;
    SSL_set_accept_state(m_ssl);
    // As Qt's server sockets do: a certificate is asked for, never required.
    SSL_set_verify(m_ssl, SSL_VERIFY_PEER, &TlsServerSocket::notePeerVerifyResult);
    SSL_set_psk_server_callback(m_ssl, refusePreSharedKey);
}

TlsServerSocket::~TlsServerSocket()
{
    writeRecordsBeforeRelease();
    releaseConnection();
    // QAbstractSocket's destructor would otherwise abort with signals.
    setSocketState(UnconnectedState);
}

bool TlsServerSocket::setSocketDescriptor(qintptr socketDescriptor, SocketState state,
                                          OpenMode openMode)
{
    const int descriptor = int(socketDescriptor);
    sockaddr_storage peer {};
    sockaddr_storage local {};
    socklen_t peerSize = sizeof peer;
    socklen_t localSize = sizeof local;
    if (!m_ssl || m_descriptor != -1 || state != ConnectedState
        || getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &localSize) != 0) {
        return false;
    }
    // A peer that has already reset the connection has no address any more;
    // the first read tells that it is gone.
    if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &peerSize) != 0)
        peer.ss_family = AF_UNSPEC;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == -1)
        return false;
    if (!TlsSocketBioBinding(m_ssl, descriptor).isBound())
        return false;
    m_descriptor = descriptor;
    setPeerAddress(QHostAddress(reinterpret_cast<const sockaddr *>(&peer)));
    setPeerPort(portOfSocketAddress(peer));
    setLocalAddress(sharedLocalAddress(local));
    setLocalPort(portOfSocketAddress(local));
    setSocketState(ConnectedState);
    // Unbuffered: reads go straight to the caller; only peeks and
    // transactions fill QIODevice's buffer.
    setOpenMode(openMode | Unbuffered);
    m_readNotifier = new qtaux_network_impl::TlsSocketNotifier(
            socketDescriptor, QSocketNotifier::Read,
            [](QObject *owner) { static_cast<TlsServerSocket *>(owner)->onReadable(); }, this);
    return true;
}

qintptr TlsServerSocket::socketDescriptor() const
{
    return m_descriptor;
}

qint64 TlsServerSocket::bytesAvailable() const
{
    return QIODevice::bytesAvailable() + m_readBuffer.size();
}

qint64 TlsServerSocket::bytesToWrite() const
{
    return m_writeBuffer.size();
}

bool TlsServerSocket::canReadLine() const
{
    return QIODevice::canReadLine() || m_readBuffer.contains('\n');
}

void TlsServerSocket::close()
{
    // abort() takes the write channel away before it closes. After a graceful
    // close the device is closed already, and abort() comes here as a second
    // close(), which asks for nothing the first did not.
    const bool isAbort = !isOpen() || writeChannelCount() == 0;
    QIODevice::close();
    m_readBuffer.clear();
    if (isAbort)
        abortDroppingUnsent();
    else
        disconnectFromHost();
}

void TlsServerSocket::disconnectFromHost()
{
    const SocketState current = state();
    if (current == UnconnectedState || m_isFinishingDisconnect)
        return;
    if (current != ClosingState) {
        setSocketState(ClosingState);
        const QPointer<TlsServerSocket> self(this);
        emit stateChanged(ClosingState);
        if (!self || state() != ClosingState)
            return;
    }
    // As Qt's sockets do, a closing connection reads no more; a handshake
    // still running goes on, for the writes that wait for it.
    if (m_isEncrypted && m_readNotifier)
        m_readNotifier->setEnabled(false);
    dropTimer(m_pausedPeerCheck);
    if (m_writeBuffer.isEmpty() || !m_ssl)
        finishDisconnecting();
    else
        startClosingDeadline();
}

void TlsServerSocket::setReadBufferSize(qint64 size)
{
    QTcpSocket::setReadBufferSize(size);
    resumeReading();
}

void TlsServerSocket::setSocketOption(SocketOption option, const QVariant &value)
{
    const SystemSocketOption systemOption = systemSocketOption(option);
    if (m_descriptor == -1 || systemOption.level == -1)
        return;
    const int number = value.toInt();
    setsockopt(m_descriptor, systemOption.level, systemOption.name, &number, sizeof number);
}

QVariant TlsServerSocket::socketOption(SocketOption option)
{
    const SystemSocketOption systemOption = systemSocketOption(option);
    int number = 0;
    socklen_t size = sizeof number;
    if (m_descriptor == -1 || systemOption.level == -1
        || getsockopt(m_descriptor, systemOption.level, systemOption.name, &number, &size) != 0) {
        return {};
    }
    return number;
}

bool TlsServerSocket::waitForConnected(int)
{
    return false;
}

bool TlsServerSocket::waitForReadyRead(int)
{
    return false;
}

bool TlsServerSocket::waitForBytesWritten(int)
{
    return false;
}

bool TlsServerSocket::waitForDisconnected(int)
{
    return false;
}

qint64 TlsServerSocket::readData(char *data, qint64 maxSize)
{
    noteDeviceBufferUse();
    return takeFromReadBuffer(data, qMin(maxSize, qint64(m_readBuffer.size())), maxSize);
}

qint64 TlsServerSocket::readLineData(char *data, qint64 maxSize)
{
    noteDeviceBufferUse();
    // No further than the caller can take: the buffer may hold a megabyte.
    const qsizetype newline = QByteArrayView(m_readBuffer)
                                      .first(qsizetype(qMin(maxSize, qint64(m_readBuffer.size()))))
                                      .indexOf('\n');
    const qint64 lineSize = newline < 0 ? m_readBuffer.size() : newline + 1;
    return takeFromReadBuffer(data, qMin(maxSize, lineSize), maxSize);
}

qint64 TlsServerSocket::skipData(qint64 maxSize)
{
    return takeFromReadBuffer(nullptr, qMin(maxSize, qint64(m_readBuffer.size())), maxSize);
}

qint64 TlsServerSocket::writeData(const char *data, qint64 size)
{
    if (state() == UnconnectedState || m_isFinishingDisconnect) {
        setSocketError(UnknownSocketError);
        setErrorString(QStringLiteral("Socket is not connected"));
        return -1;
    }
    m_writeBuffer.append(data, qsizetype(size));
    if (m_isEncrypted)
        scheduleWrite();
    return size;
}

int TlsServerSocket::notePeerVerifyResult(int isVerified, x509_store_ctx_st *storeContext)
{
    if (!isVerified && t_handshakingSocket) {
        t_handshakingSocket->m_peerVerifyErrors.append(
                sslErrorOfVerifyResult(X509_STORE_CTX_get_error(storeContext)));
    }
    return 1;
}

void TlsServerSocket::onReadable()
{
    m_isReadScheduled = false;
    if (m_lingeringDeadline) {
        dropLingeringBytes();
        return;
    }
    if (!m_ssl)
        return;
    if (!m_isEncrypted && (!continueHandshake() || !m_isEncrypted))
        return;
    readRecords();
}

void TlsServerSocket::onWritable()
{
    setWaitingToWrite(false);
    if (!m_ssl)
        return;
    if (m_isFinishingDisconnect) {
        sendClosingAlert();
        return;
    }
    const bool wasHandshaking = !m_isEncrypted;
    if (m_isEncrypted) {
        if (!writeRecords())
            return;
    } else if (!continueHandshake() || !m_isEncrypted) {
        return;
    }
    // Reading goes on here only once the handshake is done or where it
    // stopped for this write: otherwise it would cost a read that finds
    // nothing on every write a full send buffer held up.
    if (m_ssl && !m_isReadPaused && (wasHandshaking || m_isReadWaitingForWrite))
        readRecords();
}

bool TlsServerSocket::continueHandshake()
{
    int result = 0;
    int error = SSL_ERROR_NONE;
    {
        const TlsSocketBioBinding binding(m_ssl, m_descriptor);
        if (!binding.isBound()) {
            endConnection(SslHandshakeFailedError, noBioText("Error during SSL handshake"));
            return false;
        }
        TlsServerSocket *const interrupted = std::exchange(t_handshakingSocket, this);
        ERR_clear_error();
        result = SSL_do_handshake(m_ssl);
        t_handshakingSocket = interrupted;
        if (result != 1)
            error = SSL_get_error(m_ssl, result);
    }
    if (result == 1) {
        m_isEncrypted = true;
        m_encryptedAtMillis = Clock::current().monotonicMillis();
        logPeerVerifyErrors();
        if (!m_writeBuffer.isEmpty() && !writeRecords())
            return false;
        return m_ssl != nullptr;
    }
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        setWaitingToWrite(error == SSL_ERROR_WANT_WRITE);
        return true;
    }
    endAfterTlsError(error, SslHandshakeFailedError, "Error during SSL handshake");
    return false;
}

void TlsServerSocket::readRecords()
{
    // A connection closed during its handshake reads no more once it is
    // encrypted; a notifier left on would fire for its unread bytes forever.
    if (state() != ConnectedState) {
        m_readNotifier->setEnabled(false);
        return;
    }
    bool hasNewBytes = false;
    int error = SSL_ERROR_NONE;
    {
        const TlsSocketBioBinding binding(m_ssl, m_descriptor);
        if (!binding.isBound()) {
            endConnection(SslInternalError, noBioText("Error while reading"));
            return;
        }
        while (error == SSL_ERROR_NONE) {
            const qint64 room = readLimit() - bytesAvailable();
            if (room <= 0) {
                m_isReadPaused = true;
                m_readNotifier->setEnabled(false);
                break;
            }
            // Through the stack, so that the buffer grows by what came, not
            // by a record's worth for every small message.
            char record[tlsRecordPayloadSize];
            size_t taken = 0;
            ERR_clear_error();
            const int result = SSL_read_ex(m_ssl, record,
                                           size_t(qMin(room, tlsRecordPayloadSize)), &taken);
            if (result == 1) {
                m_readBuffer.append(record, qsizetype(taken));
                hasNewBytes = true;
            } else {
                error = SSL_get_error(m_ssl, result);
            }
        }
    }
    m_isReadWaitingForWrite = error == SSL_ERROR_WANT_WRITE;
    if (m_isReadWaitingForWrite)
        setWaitingToWrite(true);
    const QPointer<TlsServerSocket> self(this);
    if (hasNewBytes) {
        if (m_listener) {
            m_listener->onTlsSocketReadyRead();
            if (!self)
                return;
        }
        emit readyRead();
        if (!self)
            return;
        releaseDeviceBufferWhenEmpty();
    }
    // A reader that drained the buffer in readyRead has resumed already.
    if (m_isReadPaused)
        watchPausedPeer();
    if (m_ssl && !isRetryable(error))
        endAfterTlsError(error, SslInternalError, "Error while reading");
}

bool TlsServerSocket::writeRecords()
{
    const QPointer<TlsServerSocket> self(this);
    qint64 written = 0;
    int error = SSL_ERROR_NONE;
    {
        const TlsSocketBioBinding binding(m_ssl, m_descriptor);
        if (!binding.isBound()) {
            endConnection(SslInternalError, noBioText("Error while writing"));
            return self;
        }
        while (!m_writeBuffer.isEmpty() && error == SSL_ERROR_NONE) {
            size_t taken = 0;
            ERR_clear_error();
            const int result = SSL_write_ex(m_ssl, m_writeBuffer.constData(),
                                            size_t(m_writeBuffer.size()), &taken);
            if (result != 1) {
                error = SSL_get_error(m_ssl, result);
                break;
            }
            written += qint64(taken);
            if (qsizetype(taken) == m_writeBuffer.size())
                m_writeBuffer.clear(); // releases the memory, unlike remove()
            else
                m_writeBuffer.remove(0, qsizetype(taken));
        }
    }
    setWaitingToWrite(error == SSL_ERROR_WANT_WRITE);
    if (!isRetryable(error)) {
        endAfterTlsError(error, SslInternalError, "Error while writing");
        return self;
    }
    if (written > 0 && !m_isEmittingBytesWritten) {
        m_isEmittingBytesWritten = true;
        if (m_listener) {
            m_listener->onTlsSocketBytesWritten(written);
            if (!self)
                return false;
        }
        emit bytesWritten(written);
        if (!self)
            return false;
        m_isEmittingBytesWritten = false;
    }
    if (m_writeBuffer.isEmpty() && state() == ClosingState)
        finishDisconnecting();
    return self;
}

void TlsServerSocket::scheduleWrite()
{
    if (m_isWriteScheduled || m_isWaitingToWrite)
        return;
    m_isWriteScheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_isWriteScheduled = false;
                if (m_ssl && m_isEncrypted && !m_isWaitingToWrite)
                    writeRecords();
            },
            Qt::QueuedConnection);
}

// What OpenSSL has decrypted or received already brings no notification.
void TlsServerSocket::scheduleRead()
{
    if (m_isReadScheduled)
        return;
    m_isReadScheduled = true;
    QMetaObject::invokeMethod(this, &TlsServerSocket::onReadable, Qt::QueuedConnection);
}

void TlsServerSocket::resumeReading()
{
    if (!m_isReadPaused || !m_ssl || state() != ConnectedState || bytesAvailable() >= readLimit())
        return;
    m_isReadPaused = false;
    dropTimer(m_pausedPeerCheck);
    m_readNotifier->setEnabled(true);
    if (SSL_has_pending(m_ssl))
        scheduleRead();
}

void TlsServerSocket::watchPausedPeer()
{
    if (!m_pausedPeerCheck && state() == ConnectedState)
        m_pausedPeerCheck = armNewTimer(pausedPeerCheckMillis, &TlsServerSocket::checkPausedPeer);
}

// POLLRDHUP tells of the peer's FIN even with unread bytes before it,
// POLLHUP and POLLERR of a reset. Nobody is left to answer: the bytes that
// wait unread go with the connection.
void TlsServerSocket::checkPausedPeer()
{
    pollfd peer {m_descriptor, POLLRDHUP, 0};
    if (poll(&peer, 1, 0) != 1)
        return;
    m_readBuffer.clear();
    endConnection(RemoteHostClosedError, remoteHostClosedText());
}

// Counted from the close: a repeated close does not move it.
void TlsServerSocket::startClosingDeadline()
{
    if (!m_closingDeadline) {
        m_closingDeadline
            = armNewTimer(m_closingTimeoutMillis, &TlsServerSocket::abortDroppingUnsent);
    }
}

// Repeating; the end of the connection drops it. Connected through itself:
// as a receiver, the socket would keep the connection's data for as long as
// it lives.
GreenTimer *TlsServerSocket::armNewTimer(qint64 interval, void (TlsServerSocket::*onTimeout)())
{
    auto *timer = new GreenTimer(this);
    connect(timer, &GreenTimer::timeout, timer, [this, onTimeout] { (this->*onTimeout)(); });
    timer->startWithInterval(interval);
    return timer;
}

// Deleted later: this may run inside the timer's own timeout.
void TlsServerSocket::dropTimer(GreenTimer *&timer)
{
    if (!timer)
        return;
    timer->stop();
    timer->deleteLater();
    timer = nullptr;
}

// The first size bytes of the read buffer, copied to data unless it is null;
// with none, -1 once the connection has ended (when any were asked for).
qint64 TlsServerSocket::takeFromReadBuffer(char *data, qint64 size, qint64 maxSize)
{
    if (size == 0)
        return maxSize > 0 && state() == UnconnectedState ? -1 : 0;
    if (data)
        std::memcpy(data, m_readBuffer.constData(), size_t(size));
    if (size == m_readBuffer.size())
        m_readBuffer.clear(); // releases the memory, unlike remove()
    else
        m_readBuffer.remove(0, qsizetype(size));
    resumeReading();
    return size;
}

void TlsServerSocket::setWaitingToWrite(bool isWaiting)
{
    m_isWaitingToWrite = isWaiting;
    if (isWaiting && !m_writeNotifier && m_descriptor != -1) {
        m_writeNotifier = new qtaux_network_impl::TlsSocketNotifier(
                m_descriptor, QSocketNotifier::Write,
                [](QObject *owner) { static_cast<TlsServerSocket *>(owner)->onWritable(); },
                this);
    }
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(isWaiting);
}

qint64 TlsServerSocket::readLimit() const
{
    return readBufferSize() > 0 ? readBufferSize() : defaultReadBufferSize;
}

// Qt's server sockets tell every error twice: once as it is found, once in
// the list of all.
void TlsServerSocket::logPeerVerifyErrors()
{
    for (int pass = 0; pass < 2; ++pass) {
        for (const QSslError::SslError error : std::as_const(m_peerVerifyErrors))
            qDebug() << QSslError(error);
    }
    m_peerVerifyErrors = {};
}

// A peer gone, with or without its closing alert, or else a failure worded
// after what was being done.
void TlsServerSocket::endAfterTlsError(int tlsError, SocketError failure, const char *what)
{
    if (tlsError == SSL_ERROR_ZERO_RETURN
        || (tlsError == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)) {
        ERR_clear_error();
        endConnection(RemoteHostClosedError, remoteHostClosedText());
    } else {
        endConnection(failure, takeTlsErrorText(what));
    }
}

void TlsServerSocket::endConnection(SocketError error, const QString &text)
{
    setSocketError(error);
    setErrorString(text);
    const QPointer<TlsServerSocket> self(this);
    emit errorOccurred(error);
    if (!self)
        return;
    abortConnection();
}

// What the system still holds unsent would keep the connection and its
// memory until the system gave up on a peer that takes none, and that peer
// would never see the connection end: an abort resets it.
void TlsServerSocket::abortDroppingUnsent()
{
    int unsent = 0;
    if (m_descriptor != -1 && ioctl(m_descriptor, SIOCOUTQ, &unsent) == 0 && unsent > 0) {
        const linger reset {1, 0};
        setsockopt(m_descriptor, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    }
    abortConnection();
}

void TlsServerSocket::abortConnection()
{
    const bool wasConnected = state() != UnconnectedState;
    releaseConnection();
    if (wasConnected)
        becomeUnconnected();
}

// Once only: an owner that closes from the last bytesWritten comes here
// from its close, and the write that emitted it comes here again.
void TlsServerSocket::finishDisconnecting()
{
    if (m_isFinishingDisconnect)
        return;
    m_isFinishingDisconnect = true;
    sendClosingAlert();
}

// The alert goes whole before the sending side is shut or the descriptor
// closed: one left to OpenSSL when the system's send buffer is full, in
// part or not at all, would end the stream in the middle of a record. It
// waits for room as pending bytes do, within the closing timeout.
void TlsServerSocket::sendClosingAlert()
{
    const bool isEncrypted = m_ssl && m_isEncrypted;
    if (isEncrypted) {
        int error = SSL_ERROR_NONE;
        {
            const TlsSocketBioBinding binding(m_ssl, m_descriptor);
            ERR_clear_error();
            if (binding.isBound()) {
                const int result = SSL_shutdown(m_ssl);
                if (result < 0)
                    error = SSL_get_error(m_ssl, result);
            }
            ERR_clear_error();
        }
        if (error == SSL_ERROR_WANT_WRITE) {
            setWaitingToWrite(true);
            startClosingDeadline();
            return;
        }
    }
    if (isEncrypted && m_lingering.lingers() && startLingering())
        return;
    closeKeepingUnsent();
}

// The peer may still be sending: closed with its bytes unread, the
// connection would be reset, and the reset would destroy what the peer has
// not read yet of the last answer. So the sending side alone is shut (the
// peer reads to the closing alert and the end), and what comes is dropped
// raw, never decrypted, until the peer closes or a bound is reached.
bool TlsServerSocket::startLingering()
{
    if (::shutdown(m_descriptor, SHUT_WR) != 0)
        return false;
    releaseTls();
    m_lingeringDeadline = new LingeringDeadline(m_lingering, peerAddress(), this);
    connect(m_lingeringDeadline, &LingeringDeadline::expired, m_lingeringDeadline,
            [this] { closeKeepingUnsent(); });
    m_readNotifier->setEnabled(true);
    return true;
}

// What the system holds still reaches a peer that takes it, its end after
// the last byte; one that takes nothing is the system's to give up on.
void TlsServerSocket::closeKeepingUnsent()
{
    LingeringDeadline::dropUnreadBytes(m_descriptor);
    releaseConnection();
    becomeUnconnected();
}

void TlsServerSocket::dropLingeringBytes()
{
    char dropped[tlsRecordPayloadSize];
    for (int read = 0; read < lingeringReadsPerTurn; ++read) {
        const ssize_t count = ::recv(m_descriptor, dropped, sizeof dropped, 0);
        if (count > 0) {
            m_lingeringDeadline->arrived(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer closed, or reset the connection: nothing is left that it
        // might still read.
        releaseConnection();
        becomeUnconnected();
        return;
    }
}

// The owner may delete the socket right after its last write (the answer to
// a logout), as it may a QSslSocket after flush(): what the system takes now
// still reaches the peer once the descriptor is closed. Nothing is emitted.
void TlsServerSocket::writeRecordsBeforeRelease()
{
    if (!m_ssl || !m_isEncrypted || state() == UnconnectedState)
        return;
    const TlsSocketBioBinding binding(m_ssl, m_descriptor);
    qsizetype written = 0;
    size_t taken = 0;
    while (binding.isBound() && written < m_writeBuffer.size()
           && SSL_write_ex(m_ssl, m_writeBuffer.constData() + written,
                           size_t(m_writeBuffer.size() - written), &taken) == 1) {
        written += qsizetype(taken);
    }
    ERR_clear_error();
}

void TlsServerSocket::releaseTls()
{
    dropNotifier(m_writeNotifier);
    dropTimer(m_closingDeadline);
    dropTimer(m_pausedPeerCheck);
    if (m_ssl) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    m_writeBuffer.clear();
    m_isWaitingToWrite = false;
    m_isReadPaused = false;
}

void TlsServerSocket::releaseConnection()
{
    releaseTls();
    dropNotifier(m_readNotifier);
    if (m_lingeringDeadline) {
        m_lingeringDeadline->stop();
        m_lingeringDeadline->deleteLater();
        m_lingeringDeadline = nullptr;
    }
    if (m_descriptor != -1) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
}

// Deleted later: this may run inside the notifier's own signal. Its
// descriptor goes now: a move to another thread queues the re-enabling of
// a notifier that was on, which may arrive after the descriptor is closed
// and its number taken by another connection; a notifier without one
// stays off.
void TlsServerSocket::dropNotifier(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setSocket(-1);
    notifier->deleteLater();
    notifier = nullptr;
}

void TlsServerSocket::becomeUnconnected()
{
    setSocketState(UnconnectedState);
    const QPointer<TlsServerSocket> self(this);
    emit stateChanged(UnconnectedState);
    if (!self)
        return;
    emit readChannelFinished();
    if (!self)
        return;
    if (m_listener) {
        m_listener->onTlsSocketDisconnected();
        if (!self)
            return;
    }
    emit disconnected();
}

// Inside readData QIODevice's buffer holds bytes only when it is being filled.
void TlsServerSocket::noteDeviceBufferUse()
{
    if (QIODevice::bytesAvailable() > 0)
        m_mayHoldDeviceBuffer = true;
    if (!m_mayHoldDeviceBuffer || m_isDeviceBufferReleaseScheduled)
        return;
    m_isDeviceBufferReleaseScheduled = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_isDeviceBufferReleaseScheduled = false;
                releaseDeviceBufferWhenEmpty();
            },
            Qt::QueuedConnection);
}

// Reopening drops QIODevice's read buffer; it must not run inside a read.
void TlsServerSocket::releaseDeviceBufferWhenEmpty()
{
    if (!m_mayHoldDeviceBuffer || QIODevice::bytesAvailable() > 0 || isTransactionStarted()
        || !isOpen()) {
        return;
    }
    const OpenMode mode = openMode();
    setOpenMode(NotOpen);
    setOpenMode(mode);
    m_mayHoldDeviceBuffer = false;
}

#include "moc_TlsServerSocket.cpp"
