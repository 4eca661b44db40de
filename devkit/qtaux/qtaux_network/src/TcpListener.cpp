#include "TcpListener.h"

#include "SslSocketLogger.h"
#include "TlsServerSocket.h"
#include "prime/HostPort.h"

#include <QDebug>
#include <QHostAddress>
#include <QSslSocket>

#include <cstdio>

#include <unistd.h>

TcpListener::TcpListener(const HostPort &hostPort, const QSslCertificate &certificate,
                         const QSslKey &key, QObject *parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_key(key)
    , m_tlsContext(certificate.isNull()
                           ? nullptr
                           : qtaux_network_impl::newTlsServerContext(certificate, key, nullptr))
{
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

#include "moc_TcpListener.cpp"
