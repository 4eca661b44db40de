#pragma once

#include "impl/TlsServerContext.h"

#include "prime/LogLineBudget.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>

class HostPort;
class QSocketNotifier;
class QTcpSocket;

// Listens from construction on and hands every accepted connection out as a
// socket of its own: a TLS socket already in its server handshake, or a plain
// one when the certificate is null. The TLS sockets are TlsServerSockets that
// share one OpenSSL context; QSslSockets when OpenSSL refuses the certificate
// and key (Qt's sockets then fail their handshakes as they always did).
// It binds the address that the host of its HostPort writes, an IPv6 one
// bare or in brackets (ListenAddress::literal), and never another: a host
// that is no address is not looked up here, and failing to listen, for it
// or any other reason, ends the process with exit status -1.
//
// It accepts by itself, QTcpServer only listening for it: a QTcpServer that
// has once found its queue empty takes every later failure of accept() for
// an empty queue (its socket engine keeps the first error it was told), and
// with no descriptor left it would spin, deaf, instead of saying so. A
// connection that cannot be accepted does not stop the listener: accepting
// goes on acceptRetryMillis later. When the process (or the system) has no
// descriptor left for it, the listener says so first (descriptorsExhausted),
// so that its owner may close connections it can spare; the connection
// waits in the system's queue meanwhile. The failures are logged, a few
// lines a minute at most.
//
// At most acceptBurstSize connections are accepted in one turn of the
// thread's event loop: a flood of them would keep the thread from
// everything else it serves.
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
    // Long enough not to spin while descriptors are short, short enough
    // that the queue hardly grows meanwhile.
    static constexpr int acceptRetryMillis = 100;
    // A few milliseconds of work at most.
    static constexpr int acceptBurstSize = 64;

    TcpListener(const HostPort &hostPort, const QSslCertificate &certificate, const QSslKey &key,
                QObject *parent);

signals:
    // The socket has no parent: the receiver owns it.
    void newConnection(QTcpSocket *socket);
    // accept() found no descriptor left in the process (or the system).
    void descriptorsExhausted();

private:
    // Accepts what the system holds, a burst at most.
    void acceptPending();
    void takeConnection(int socketDescriptor);
    // accept() failed with errno error: accepting pauses for a while.
    void onAcceptError(int error);

    QSslCertificate m_certificate;
    QSslKey m_key;
    qtaux_network_impl::TlsServerContext m_tlsContext;
    QSocketNotifier *m_acceptNotifier = nullptr;
    LogLineBudget m_acceptErrorLog;
    qint64 m_acceptErrorCount = 0;
};
