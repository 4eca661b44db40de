#include "TcpListener.h"

#include "SslSocketLogger.h"
#include "TlsServerSocket.h"
#include "prime/HostPort.h"

#include <QDebug>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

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
    connect(this, &QTcpServer::acceptError, this, &TcpListener::onAcceptError);
    const QString address = hostPort.toHostAndPortString();
    qDebug().noquote() << QStringLiteral("Starting listening on ") + address + QStringLiteral("...");
    setListenBacklogSize(listenBacklogSize);
    if (listen(QHostAddress(hostPort.host()), hostPort.port())) {
        qDebug().noquote() << QStringLiteral("Successfully bound to ")
                        + serverAddress().toString() + QLatin1Char(':')
                        + QString::number(serverPort())
                        + QStringLiteral(". Waiting for incoming connections.");
        return;
    }
    qCritical().noquote() << QStringLiteral("Cannot listen on ") + address
                    + QStringLiteral(". Error from QTcpServer: ") + errorString();
    // At once, as the line says: exit() would destroy the statics while the
    // threads already started (socket workers, samplers) still use them, and
    // that ended in an abort now and then instead of the exit status.
    std::fflush(nullptr);
    _exit(-1);
}

void TcpListener::incomingConnection(qintptr socketDescriptor)
{
    if (m_acceptedThisTurn++ == 0)
        QMetaObject::invokeMethod(this, &TcpListener::endAcceptBurst, Qt::QueuedConnection);
    // QTcpServer stops accepting once it holds this many connections not
    // taken; this listener never holds any, so 0 stops it at once.
    if (m_acceptedThisTurn == acceptBurstSize) {
        m_maxPendingBeforeCut = maxPendingConnections();
        setMaxPendingConnections(0);
    }
    QTcpSocket *socket = nullptr;
    QSslSocket *sslSocket = nullptr;
    if (m_certificate.isNull()) {
        socket = new QTcpSocket();
    } else if (m_tlsContext) {
        socket = new TlsServerSocket(m_tlsContext.get());
    } else {
        sslSocket = new QSslSocket();
        new SslSocketLogger(sslSocket);
        socket = sslSocket;
    }
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        qCritical() << "Cannot set socket descriptor: " << socketDescriptor << ".";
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

void TcpListener::endAcceptBurst()
{
    const bool wasCut = m_acceptedThisTurn >= acceptBurstSize;
    m_acceptedThisTurn = 0;
    if (!wasCut)
        return;
    setMaxPendingConnections(m_maxPendingBeforeCut);
    resumeAccepting();
}

// QTcpServer has paused accepting. The retry runs on Qt's own timer, not the
// clock that tests move: it guards against spinning, it is no deadline.
void TcpListener::onAcceptError(QAbstractSocket::SocketError error)
{
    ++m_acceptErrorCount;
    if (m_acceptErrorLog.mayLog()) {
        m_acceptErrorLog.takeLinesLeftOut();
        qWarning().noquote() << "Cannot accept a connection:" << errorString()
                             << "- accepting again in" << acceptRetryMillis
                             << "ms; failed accepts so far:" << m_acceptErrorCount;
    }
    if (error == QAbstractSocket::SocketResourceError)
        emit descriptorsExhausted();
    QTimer::singleShot(acceptRetryMillis, this, &QTcpServer::resumeAccepting);
}

#include "moc_TcpListener.cpp"
