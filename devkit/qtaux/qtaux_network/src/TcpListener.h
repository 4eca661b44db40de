#pragma once

#include "impl/TlsServerContext.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class HostPort;
class QTcpSocket;

// Listens from construction on and hands every accepted connection out as a
// socket of its own: a TLS socket already in its server handshake, or a plain
// one when the certificate is null. The TLS sockets are TlsServerSockets that
// share one OpenSSL context; QSslSockets when OpenSSL refuses the certificate
// and key (Qt's sockets then fail their handshakes as they always did).
// Failing to listen ends the process with exit status -1.
class TcpListener : public QTcpServer
{
    Q_OBJECT

public:
    // Connections the system completes and holds until they are accepted
    // (it takes at most its own limit, net.core.somaxconn). When every
    // client of a restarted server comes back at once, a short queue makes
    // the system drop their openings, and each client waits seconds,
    // doubling, before it tries again.
    static constexpr int listenBacklogSize = 4096;

    TcpListener(const HostPort &hostPort, const QSslCertificate &certificate, const QSslKey &key,
                QObject *parent);

signals:
    // The socket has no parent: the receiver owns it.
    void newConnection(QTcpSocket *socket);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
    qtaux_network_impl::TlsServerContext m_tlsContext;
};
