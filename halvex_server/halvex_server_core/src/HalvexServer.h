#pragma once

#include "HalvexServerSettings.h"

#include "prime/HostPort.h"

#include <QObject>

#include <memory>

class MemoryBudget;
class PushNotificationSender;
class QTcpSocket;
class TcpListener;

namespace client_server_protocol {
class NetworkMessage;
}

namespace engine {
class Engine;
}

namespace tcp_connection {
class TcpConnection;
class TcpConnectionPool;
}

namespace halvex_server_core_impl {
class EngineTlsOptionsSource;
class EngineUserLookup;
} // namespace halvex_server_core_impl

namespace udp_datagram_processor {
class UdpDatagramProcessor;
}

namespace halvex_server_core {

class CallManager;
class EngineEventHandler;
class HalvexServerHealthProbe;
class IntercomSummaryManager;
class LoginThrottle;
class PortAdmission;
class PresenceStatusManager;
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
// Over the engine, the server also carries every change of the data to the
// clients that may see it (EngineEventHandler), and nothing it sends leaves
// before the writes of its turn are committed. The transport alone runs
// over stand-ins for the database: a user lookup and a TLS options source,
// which the server does not own and which must outlive it.
class HalvexServer : public QObject
{
    Q_OBJECT

public:
    // Does not listen yet: see restartTcpUdpListeners. The engine is not
    // owned and must outlive the server.
    HalvexServer(const HalvexServerSettings &settings, engine::Engine *engine, QObject *parent);
    // The transport without the engine: engine() is null, no events fan out.
    HalvexServer(const HalvexServerSettings &settings, UserLookup *userLookup,
                 TlsOptionsSource *tlsOptionsSource, QObject *parent);
    // The session pool goes first, while the connections still exist.
    ~HalvexServer() override;

    const HalvexServerSettings &settings() const { return m_settings; }
    qint64 startUtcMillis() const { return m_startUtcMillis; }
    engine::Engine *engine() const { return m_engine; }
    UserLookup *userLookup() const { return m_userLookup; }
    tcp_connection::TcpConnectionPool *tcpConnectionPool() const { return m_tcpConnectionPool; }
    // The one memory budget of the port, of the settings' size: the binary
    // connections draw from it, and so does the Web face given it.
    const std::shared_ptr<MemoryBudget> &memoryBudget() const { return m_memoryBudget; }
    UserSessionPool *userSessionPool() const { return m_userSessionPool; }
    PresenceStatusManager *presenceStatusManager() const { return m_presenceStatusManager; }
    IntercomSummaryManager *intercomSummaryManager() const { return m_intercomSummaryManager; }
    udp_datagram_processor::UdpDatagramProcessor *udpDatagramProcessor() const
    {
        return m_udpDatagramProcessor;
    }
    CallManager *callManager() const { return m_callManager; }
    // The one bound on password guesses that every login road shares.
    LoginThrottle *loginThrottle() const { return m_loginThrottle; }
    // The bound on the connections that have not logged in yet, which
    // every face of the port reports to.
    PortAdmission *portAdmission() const { return m_portAdmission; }
    // Over the engine, the sender to the services of the settings; null
    // without the engine (no pushes are sent then).
    PushNotificationSender *pushNotificationSender() const { return m_pushNotificationSender; }
    // Puts another sender in place of the current one, which is deleted;
    // the server takes the new one as its child.
    void setPushNotificationSender(PushNotificationSender *pushNotificationSender);
    // Null without the engine.
    HalvexServerHealthProbe *healthProbe() const { return m_healthProbe; }
    // Null before the first restartTcpUdpListeners.
    TcpListener *tcpListener() const { return m_tcpListener; }
    SslCertificateManager *sslCertificateManager() const { return m_sslCertificateManager; }
    // The address really listened on; null before the first listener.
    HostPort listeningHostPort() const;

    // A socket whose first bytes are an HTTP request: to whoever listens to
    // httpRequest, or logged and closed when nobody does.
    void handOverHttpSocket(QTcpSocket *tcpSocket);
    // A socket of the binary protocol: to a new connection of the pool.
    void handOverBinarySocket(QTcpSocket *tcpSocket);
    // Memberships changed while the engine's signals were blocked (a bulk
    // import): everything kept of them is rebuilt from the engine.
    void refreshUserToRoomRelationViews();

public slots:
    // (Re)creates the listener with the current certificate, keeping the
    // port that the first listener obtained, and binds the UDP relay where
    // the listener listens, on the same address and port. Sockets already
    // accepted stay.
    void restartTcpUdpListeners();

signals:
    // The message lives only while the signal is delivered.
    void networkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                        tcp_connection::TcpConnection *connection);
    // The receiver takes the socket.
    void httpRequest(QTcpSocket *tcpSocket);
    // See refreshUserToRoomRelationViews.
    void userToRoomRelationsChangedUnannounced();

private slots:
    void onNewConnection(QTcpSocket *tcpSocket);
    void onNetworkMessage(const client_server_protocol::NetworkMessage &networkMessage,
                          tcp_connection::TcpConnection *connection);
    void onUserSessionUdpCryptKeyChanged(halvex_server_core::UserSession *session);

private:
    // The engine's answers in place of the stand-ins.
    struct EngineAdapters
    {
        explicit EngineAdapters(engine::Engine *engine);

        engine::Engine *engine;
        halvex_server_core_impl::EngineUserLookup *userLookup;
        halvex_server_core_impl::EngineTlsOptionsSource *tlsOptionsSource;
    };

    HalvexServer(const HalvexServerSettings &settings, const EngineAdapters &adapters,
                 QObject *parent);
    HalvexServer(const HalvexServerSettings &settings, engine::Engine *engine,
                 UserLookup *userLookup, TlsOptionsSource *tlsOptionsSource, QObject *parent);
    // The session info watcher and, over the engine, the session preserver and
    // the permission change watchers; then the UDP relay and its handler.
    void buildSessionWatchers();
    void holdMessagesUntilCommitted();

    HalvexServerSettings m_settings;
    qint64 m_startUtcMillis;
    engine::Engine *m_engine = nullptr;
    UserLookup *m_userLookup;
    std::shared_ptr<MemoryBudget> m_memoryBudget;
    tcp_connection::TcpConnectionPool *m_tcpConnectionPool;
    UserSessionPool *m_userSessionPool;
    PresenceStatusManager *m_presenceStatusManager;
    IntercomSummaryManager *m_intercomSummaryManager;
    udp_datagram_processor::UdpDatagramProcessor *m_udpDatagramProcessor = nullptr;
    TcpListener *m_tcpListener = nullptr;
    CallManager *m_callManager;
    LoginThrottle *m_loginThrottle;
    PortAdmission *m_portAdmission;
    PushNotificationSender *m_pushNotificationSender = nullptr;
    HalvexServerHealthProbe *m_healthProbe;
    SslCertificateManager *m_sslCertificateManager;
    EngineEventHandler *m_engineEventHandler = nullptr;
};

} // namespace halvex_server_core
