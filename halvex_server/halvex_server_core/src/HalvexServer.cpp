/*
 * Builds and wires the server's parts. The constructors chain from an engine into EngineAdapters
 * and then into the main constructor. That constructor creates the pools, managers, throttle,
 * admission and certificate manager, and builds the engine-dependent parts only when an engine is
 * given. The engine-backed path then adds the engine event handler, the commit gate on outgoing
 * messages and the directory synchronizer. Listening starts in restartTcpUdpListeners, which runs
 * again whenever the certificate changes. Each new socket is either admitted and handed to a
 * receiver or aborted at once.
 */
#include "HalvexServer.h"

#include "CallManager.h"
#include "CanUsersChangePasswordChangeWatcher.h"
#include "DirectoryServerSynchronizer.h"
#include "EngineEventHandler.h"
#include "HalvexServerHealthProbe.h"
#include "IntercomSummaryManager.h"
#include "LoginThrottle.h"
#include "PortAdmission.h"
#include "PresenceStatusManager.h"
#include "PushNotificationSender.h"
#include "SslCertificateManager.h"
#include "TcpSocketReceiver.h"
#include "UdpDatagramProcessorHandler.h"
#include "UserSession.h"
#include "UserSessionInfoWatcher.h"
#include "UserSessionPool.h"
#include "UserSessionPreserver.h"
#include "UsersIntercomPermissionsChangeWatcher.h"
#include "impl/EngineTlsOptionsSource.h"
#include "impl/EngineUserLookup.h"

#include "OutgoingMessageGate.h"
#include "TcpConnection.h"
#include "TcpConnectionLimits.h"
#include "TcpConnectionPool.h"
#include "engine/Engine.h"
#include "udp_datagram_processor/UdpDatagramProcessor.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"

#include "MemoryBudget.h"
#include "TcpListener.h"
#include "prime/Clock.h"

#include "OpenFilesLimit.h"

#include <QDebug>
#include <QMetaMethod>
#include <QTcpSocket>

namespace halvex_server_core {

using client_server_protocol::NetworkMessage;
using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionPool;

namespace {

void warnOfTimeoutWithoutExpiry(const char *option, int seconds)
{
    // Zero or a negative value is only logged at critical level; nothing stops the server from
    // starting.
    if (seconds <= 0)
        qCritical() << "Session timeout" << option << "is not positive:" << seconds
                    << "; sessions of that kind will not expire.";
}

std::shared_ptr<MemoryBudget> portMemoryBudget(const HalvexServerSettings &settings)
{
    // A setting of zero or less falls back to MemoryBudget::defaultLimitBytes; for example, 0
    // gives the default and 1048576 gives 1048576 bytes.
    const qint64 bytes = settings.webMemoryBudgetBytes() > 0 ? settings.webMemoryBudgetBytes()
                                                             : MemoryBudget::defaultLimitBytes;
    return std::make_shared<MemoryBudget>(bytes);
}

} // namespace

// The two adapters are created without a parent; the constructor that receives them makes them
// children of the server.
HalvexServer::EngineAdapters::EngineAdapters(engine::Engine *engine)
    : engine(engine)
    , userLookup(new halvex_server_core_impl::EngineUserLookup(engine))
    , tlsOptionsSource(new halvex_server_core_impl::EngineTlsOptionsSource(engine))
{
}

HalvexServer::HalvexServer(const HalvexServerSettings &settings, engine::Engine *engine,
                           QObject *parent)
    : HalvexServer(settings, EngineAdapters(engine), parent)
{
}

// m_engineEventHandler is created only on this path, because its constructor connects to the
// server's engine.
HalvexServer::HalvexServer(const HalvexServerSettings &settings, const EngineAdapters &adapters,
                           QObject *parent)
    : HalvexServer(settings, adapters.engine, adapters.userLookup, adapters.tlsOptionsSource, parent)
{
    // Children only now, after the parts that use them: they go after those.
    adapters.userLookup->setParent(this);
    adapters.tlsOptionsSource->setParent(this);
    m_engineEventHandler = new EngineEventHandler(this);
    holdMessagesUntilCommitted();
    new DirectoryServerSynchronizer(adapters.engine, this);
}

// One transaction per event-loop turn, committed when the turn ends: a
// response or event that left before that would announce a change that a
// crash can still undo. What the turn sends waits for the commit – at most
// the rest of the turn. When the writes are rolled back instead, the answers
// among it go as refusals (or as they are, for requests that only read) and
// the events of the lost changes are dropped.
void HalvexServer::holdMessagesUntilCommitted()
{
    // Requires a non-null m_engine; it is called only from the engine-backed constructor. The
    // lambda captures the engine pointer, not this.
    tcp_connection::OutgoingMessageGate *gate = m_tcpConnectionPool->outgoingMessageGate();
    engine::Engine *engine = m_engine;
    gate->setHoldCondition([engine] { return engine->hasUncommittedWrites(); });
    connect(engine, &engine::Engine::writesCommitted, gate,
            &tcp_connection::OutgoingMessageGate::release);
    connect(engine, &engine::Engine::writesRolledBack, gate,
            &tcp_connection::OutgoingMessageGate::discardAfterRollBack);
}

// With no engine, the login throttle gets no data engine, the push sender and health probe are
// null, and buildSessionWatchers skips the engine-dependent watchers.
HalvexServer::HalvexServer(const HalvexServerSettings &settings, UserLookup *userLookup,
                           TlsOptionsSource *tlsOptionsSource, QObject *parent)
    : HalvexServer(settings, nullptr, userLookup, tlsOptionsSource, parent)
{
}

// Members are initialized in their declaration order, not the order written here; the connection
// pool is given m_memoryBudget, which must already be built at that point.
HalvexServer::HalvexServer(const HalvexServerSettings &settings, engine::Engine *engine,
                           UserLookup *userLookup, TlsOptionsSource *tlsOptionsSource,
                           QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_startUtcMillis(Clock::current().utcMillis())
    , m_engine(engine)
    , m_userLookup(userLookup)
    , m_memoryBudget(portMemoryBudget(settings))
    , m_tcpConnectionPool(
          new TcpConnectionPool(settings.tcpConnectionLimits(), m_memoryBudget, this))
    , m_userSessionPool(new UserSessionPool(this))
    , m_presenceStatusManager(new PresenceStatusManager(this))
    , m_intercomSummaryManager(new IntercomSummaryManager(this))
    , m_callManager(new CallManager(this))
    , m_loginThrottle(new LoginThrottle(settings.loginThrottleLimits(),
                                        engine ? engine->localDataItemEngine() : nullptr, this))
    , m_portAdmission(
          new PortAdmission(settings.portAdmissionLimits(), OpenFilesLimit::current().soft, this))
    , m_pushNotificationSender(
          engine ? PushNotificationSender::create(engine, settings.pushServiceSettings(), this)
                 : nullptr)
    , m_healthProbe(engine
                        ? new HalvexServerHealthProbe(engine, settings.attachmentsDirPath(), this)
                        : nullptr)
    , m_sslCertificateManager(new SslCertificateManager(tlsOptionsSource, this))
{
    // Runs after the pools and managers exist, since the watchers it creates are made with the
    // server as their argument.
    buildSessionWatchers();
    qInfo().noquote() << settings.tcpConnectionLimits().toString();
    qInfo().noquote() << "Memory budget:" << m_memoryBudget->limit()
                      << "bytes for what the connections of the port hold for their peers.";
    warnOfTimeoutWithoutExpiry("web-api-session-timeout", settings.webApiSessionTimeoutInSec());
    warnOfTimeoutWithoutExpiry("mobile-session-timeout", settings.mobileSessionTimeoutInSec());

    connect(m_tcpConnectionPool, &TcpConnectionPool::networkMessage, this,
            &HalvexServer::onNetworkMessage);
    connect(m_userSessionPool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &HalvexServer::onUserSessionUdpCryptKeyChanged);
    connect(m_sslCertificateManager, &SslCertificateManager::changed, this,
            &HalvexServer::restartTcpUdpListeners);
}

void HalvexServer::buildSessionWatchers()
{
    new UserSessionInfoWatcher(this);
    if (m_engine) {
        new UserSessionPreserver(this);
        new UsersIntercomPermissionsChangeWatcher(this);
        new CanUsersChangePasswordChangeWatcher(this);
    }
    m_udpDatagramProcessor = new udp_datagram_processor::UdpDatagramProcessor(this);
    new UdpDatagramProcessorHandler(m_udpDatagramProcessor, this);
}

// The session pool is deleted before the connection pool, ahead of Qt's deletion of the remaining
// children. Each pointer is set to null right after deletion, so anything that reads it later
// during destruction sees null instead of a freed object.
HalvexServer::~HalvexServer()
{
    delete m_userSessionPool;
    m_userSessionPool = nullptr;
    delete m_tcpConnectionPool;
    m_tcpConnectionPool = nullptr;
}

HostPort HalvexServer::listeningHostPort() const
{
    // Before the first start there is no listener, so an empty HostPort is returned.
    if (!m_tcpListener)
        return HostPort();
    return HostPort(m_tcpListener->serverAddress().toString(), m_tcpListener->serverPort());
}

void HalvexServer::restartTcpUdpListeners()
{
    HostPort hostPort = m_settings.listenHostPort();
    // For example, with a configured port 0 and a system-chosen 50000, a certificate change
    // restarts the listener on 50000 and not on a new random port.
    if (m_tcpListener) {
        // Keeps a port that was chosen by the system at the first start.
        hostPort = listeningHostPort();
        delete m_tcpListener;
        m_tcpListener = nullptr;
    } else {
        // The faces have told their connection caps by the first start.
        m_portAdmission->logLimits();
    }
    const SslCertificate &certificate = m_sslCertificateManager->sslCertificate();
    m_tcpListener = new TcpListener(hostPort, certificate.certificate(), certificate.key(), this);
    connect(m_tcpListener, &TcpListener::newConnection, this, &HalvexServer::onNewConnection);
    connect(m_tcpListener, &TcpListener::descriptorsExhausted, m_portAdmission,
            &PortAdmission::onDescriptorsExhausted);
    // The UDP listener always follows the TCP listener's actual address and port.
    m_udpDatagramProcessor->restartUdpListener(m_tcpListener->serverAddress(),
                                               m_tcpListener->serverPort());
}

void HalvexServer::onNewConnection(QTcpSocket *tcpSocket)
{
    // An admitted socket is owned by the new TcpSocketReceiver from here on.
    if (m_portAdmission->admit(tcpSocket)) {
        new TcpSocketReceiver(tcpSocket, this);
        return;
    }
    // Nobody else has seen it yet.
    tcpSocket->abort();
    delete tcpSocket;
}

void HalvexServer::setPushNotificationSender(PushNotificationSender *pushNotificationSender)
{
    // The previous sender, if any, is deleted, and the server takes ownership of the new one; the
    // new sender must not be null, since it is dereferenced.
    delete m_pushNotificationSender;
    pushNotificationSender->setParent(this);
    m_pushNotificationSender = pushNotificationSender;
}

void HalvexServer::refreshUserToRoomRelationViews()
{
    emit userToRoomRelationsChangedUnannounced();
}

void HalvexServer::handOverHttpSocket(QTcpSocket *tcpSocket)
{
    // If no slot is connected to httpRequest, the socket is aborted and deleted later instead of
    // being left open.
    if (isSignalConnected(QMetaMethod::fromSignal(&HalvexServer::httpRequest))) {
        emit httpRequest(tcpSocket);
        return;
    }
    qDebug() << "No HTTP request processor; the HTTP connection from"
             << tcpSocket->peerAddress().toString() << "is closed.";
    tcpSocket->abort();
    tcpSocket->deleteLater();
}

void HalvexServer::handOverBinarySocket(QTcpSocket *tcpSocket)
{
    m_tcpConnectionPool->createConnection(tcpSocket);
}

void HalvexServer::onNetworkMessage(const NetworkMessage &networkMessage, TcpConnection *connection)
{
    emit this->networkMessage(networkMessage, connection);
}

void HalvexServer::onUserSessionUdpCryptKeyChanged(UserSession *session)
{
    const tcp_connection::TcpConnectionList connections
            = m_tcpConnectionPool->connectionsByUserSessionId(session->userSessionId());
    // A session with no bound connection gets no notice of the new key.
    if (connections.isEmpty())
        return;
    // The connection bound most recently is the one the client uses.
    connections.first()->sendToClient(
            client_server_protocol::UdpCryptKeyChangedEvent(session->udpCryptKey()));
}

} // namespace halvex_server_core

#include "moc_HalvexServer.cpp"
