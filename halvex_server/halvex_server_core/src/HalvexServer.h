#pragma once

#include "HalvexServerSettings.h"

#include "prime/HostPort.h"

#include <QObject>

class QTcpSocket;
class TcpListener;

namespace client_server_protocol {
class NetworkMessage;
}

namespace tcp_connection {
class TcpConnection;
class TcpConnectionPool;
}

namespace halvex_server_core {

class SslCertificateManager;
class TlsOptionsSource;
class UserLookup;
class UserSession;
class UserSessionPool;

// The server core's composition root: it owns the connection pool, the
// session pool and the certificate manager, runs the TLS listener and hands
// each accepted socket to a protocol sniffer. Every decoded client message
// leaves through networkMessage; the server takes no decisions about them.
//
// The user lookup and the TLS options source stand for the database; the
// server does not own them and they must outlive it.
class HalvexServer : public QObject
{
    Q_OBJECT

public:
    // Does not listen yet: see restartTcpUdpListeners.
    HalvexServer(const HalvexServerSettings &settings, UserLookup *userLookup,
                 TlsOptionsSource *tlsOptionsSource, QObject *parent);
    // The session pool goes first, while the connections still exist.
    ~HalvexServer() override;

    const HalvexServerSettings &settings() const { return m_settings; }
    qint64 startUtcMillis() const { return m_startUtcMillis; }
    UserLookup *userLookup() const { return m_userLookup; }
    tcp_connection::TcpConnectionPool *tcpConnectionPool() const { return m_tcpConnectionPool; }
    UserSessionPool *userSessionPool() const { return m_userSessionPool; }
    // Null before the first restartTcpUdpListeners.
    TcpListener *tcpListener() const { return m_tcpListener; }
    SslCertificateManager *sslCertificateManager() const { return m_sslCertificateManager; }
    // The address really listened on; null before the first listener.
    HostPort listeningHostPort() const;

    // A socket whose first bytes are an HTTP request: to whoever listens to
    // httpRequest, or logged and closed when nobody does.
    void handOverHttpSocket(QTcpSocket *tcpSocket);

public slots:
    // (Re)creates the listener with the current certificate, keeping the
    // port that the first listener obtained. Sockets already accepted stay.
    void restartTcpUdpListeners();

signals:
    // The message lives only while the signal is delivered.
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                        tcp_connection::TcpConnection *connection);
    // The receiver takes the socket.
    void httpRequest(QTcpSocket *tcpSocket);

private slots:
    void onNewConnection(QTcpSocket *tcpSocket);
    void onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                          tcp_connection::TcpConnection *connection);
    void onUserSessionUdpCryptKeyChanged(halvex_server_core::UserSession *session);

private:
    HalvexServerSettings m_settings;
    qint64 m_startUtcMillis;
    UserLookup *m_userLookup;
    tcp_connection::TcpConnectionPool *m_tcpConnectionPool;
    UserSessionPool *m_userSessionPool;
    TcpListener *m_tcpListener = nullptr;
    SslCertificateManager *m_sslCertificateManager;
};

} // namespace halvex_server_core
