/*
 * Listens on a host given as an IP literal and accepts connections itself, through a socket
 * notifier on the listening descriptor, while QTcpServer's own accepting stays paused.
 * acceptPending makes a burst of accept4() calls per turn and passes each descriptor to
 * takeConnection. takeConnection wraps it in a plain, TlsServerSocket or QSslSocket and emits
 * newConnection. A hard failure goes to onAcceptError, which logs within a budget, switches the
 * notifier off for a while and reports when descriptors run out.
 */
#include "TcpListener.h"

#include "ListenAddress.h"
#include "SslSocketLogger.h"
#include "TlsServerSocket.h"
#include "prime/HostPort.h"

#include <QDebug>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTimer>

#include <cerrno>
#include <cstdio>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// At most five log lines per minute of failed accepts.
constexpr int acceptErrorLinesPerWindow = 5;
constexpr qint64 acceptErrorLogWindowMillis = 60 * 1000;

} // namespace

TcpListener::TcpListener(const HostPort &hostPort, const QSslCertificate &certificate,
                         const QSslKey &key, QObject *parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_key(key)
    , m_tlsContext(certificate.isNull()
                           ? nullptr
                           : qtaux_network_impl::newTlsServerContext(certificate, key, nullptr))
    , m_acceptErrorLog(acceptErrorLinesPerWindow, acceptErrorLogWindowMillis)
{
    const QString address = hostPort.toHostAndPortString();
    qDebug().noquote() << QStringLiteral("Starting listening on ") + address + QStringLiteral("...");
    // Set before listen(), which is when it takes effect.
    setListenBacklogSize(listenBacklogSize);
    const QHostAddress listenAddress = ListenAddress::literal(hostPort.host());
    if (!listenAddress.isNull() && listen(listenAddress, hostPort.port())) {
        qDebug().noquote() << QStringLiteral("Successfully bound to ")
                        + serverAddress().toString() + QLatin1Char(':')
                        + QString::number(serverPort())
                        + QStringLiteral(". Waiting for incoming connections.");
        // From here on QTcpServer accepts nothing; the notifier on the same descriptor wakes
        // acceptPending instead.
        pauseAccepting();
        m_acceptNotifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
        connect(m_acceptNotifier, &QSocketNotifier::activated, this, &TcpListener::acceptPending);
        return;
    }
    const QString reason = listenAddress.isNull()
        ? QStringLiteral("The host is not an IP address.")
        : QStringLiteral("Error from QTcpServer: ") + errorString();
    qCritical().noquote() << QStringLiteral("Cannot listen on ") + address + QStringLiteral(". ")
            + reason;
    // At once, as the line says: exit() would destroy the statics while the
    // threads already started (socket workers, samplers) still use them, and
    // that ended in an abort now and then instead of the exit status.
    std::fflush(nullptr);
    _exit(-1);
}

void TcpListener::acceptPending()
{
    // With 70 connections waiting, one turn takes 64, and the notifier fires again for the other
    // 6.
    for (int accepted = 0; accepted < acceptBurstSize; ++accepted) {
        // Non-blocking and close-on-exec from the start, set atomically by the accept itself.
        const int descriptor = ::accept4(int(socketDescriptor()), nullptr, nullptr,
                                         SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor != -1) {
            takeConnection(descriptor);
            continue;
        }
        const int error = errno;
        // A peer gone before its turn, or a signal: the next one may be there.
        if (error == ECONNABORTED || error == EINTR)
            continue;
        // EAGAIN or EWOULDBLOCK means the queue is empty, which is not an error; the turn simply
        // ends.
        if (error != EAGAIN && error != EWOULDBLOCK)
            onAcceptError(error);
        return;
    }
    // The rest wait for the next turn: the notifier tells of them again.
}

void TcpListener::takeConnection(int socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    QSslSocket *sslSocket = nullptr;
    // A null certificate means plain TCP. A certificate with a context gets the OpenSSL socket;
    // one without a context gets a QSslSocket with a logger.
    if (m_certificate.isNull()) {
        socket = new QTcpSocket();
    } else if (m_tlsContext) {
        // One context, made in the constructor, is shared by every TlsServerSocket of this
        // listener.
        socket = new TlsServerSocket(m_tlsContext.get());
    } else {
        sslSocket = new QSslSocket();
        new SslSocketLogger(sslSocket);
        socket = sslSocket;
    }
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        // The socket did not take the descriptor, so it is closed here and not left open.
        qCritical() << "Cannot set socket descriptor: " << socketDescriptor << ".";
        ::close(socketDescriptor);
        socket->deleteLater();
        return;
    }
    if (sslSocket) {
        sslSocket->setPrivateKey(m_key);
        sslSocket->setLocalCertificate(m_certificate);
        sslSocket->startServerEncryption();
    }
    emit newConnection(socket);
}

// The retry runs on Qt's own timer, not the clock that tests move: it
// guards against spinning, it is no deadline.
void TcpListener::onAcceptError(int error)
{
    // Counts every failure, logged or not, so each logged line shows the running total.
    ++m_acceptErrorCount;
    const bool isOutOfDescriptors = error == EMFILE || error == ENFILE;
    const bool isOutOfResources = isOutOfDescriptors || error == ENOBUFS || error == ENOMEM;
    if (m_acceptErrorLog.mayLog()) {
        m_acceptErrorLog.takeLinesLeftOut();
        qWarning().noquote() << "Cannot accept a connection:"
                             << (isOutOfResources ? QStringLiteral("Out of resources")
                                                  : qt_error_string(error))
                             << "- accepting again in" << acceptRetryMillis
                             << "ms; failed accepts so far:" << m_acceptErrorCount;
    }
    m_acceptNotifier->setEnabled(false);
    // The notifier is the timer's context, so the callback is dropped if the notifier goes first.
    // Until the timer fires, nothing is accepted for acceptRetryMillis, 100 ms.
    QTimer::singleShot(acceptRetryMillis, m_acceptNotifier,
                       [notifier = m_acceptNotifier] { notifier->setEnabled(true); });
    // Only EMFILE and ENFILE are signalled; ENOBUFS and ENOMEM are logged as out of resources but
    // not signalled.
    if (isOutOfDescriptors)
        emit descriptorsExhausted();
}

#include "moc_TcpListener.cpp"
