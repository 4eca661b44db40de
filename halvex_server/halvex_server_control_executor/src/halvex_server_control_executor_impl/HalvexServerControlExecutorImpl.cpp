/*
 * Turns a ClientConnection into a channel of typed control messages: incoming frame payloads are
 * decoded into NetworkMessage objects and re-emitted, and outgoing messages are serialized and
 * sent. The constructor also creates the NetworkMessageProcessor, which listens to the re-emitted
 * signal. It starts the ping timer at once, while the connection itself opens only in start(), so
 * timer pings fired before a connection are dropped by ClientConnection.
 */
#include "HalvexServerControlExecutorImpl.h"

#include "ClientConnection.h"
#include "NetworkMessageProcessor.h"

#include "halvex_server_control_protocol/ControlMessages.h"

#include "prime/Clock.h"
#include "prime/GreenTimer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSslConfiguration>

#include <atomic>

namespace halvex_server_control_executor_impl {

using halvex_server_control_protocol::NetworkMessage;
using halvex_server_control_protocol::PingRequest;

namespace {

// One sequence for the whole process, across reconnections.
qint32 nextRequestId()
{
    // Initialized once; the post-increment hands out 1, then 2, 3 and so on, shared by every
    // executor in the process.
    static std::atomic<qint32> next {1};
    return next++;
}

} // namespace

HalvexServerControlExecutorImpl::HalvexServerControlExecutorImpl(
        engine::Engine *engine, const HostPort &controlServerHostPort,
        const HostPort &listeningHostPort, QObject *parent,
        const QList<QSslCertificate> &trustedCertificates)
    : HalvexServerControlExecutor(parent)
    , m_engine(engine)
    , m_clientConnection(new ClientConnection(
              controlServerHostPort,
              trustedCertificates.isEmpty()
                      ? QSslConfiguration::defaultConfiguration().caCertificates()
                      : trustedCertificates))
    , m_listeningHostPort(listeningHostPort)
    , m_pingTimer(new GreenTimer(this))
{
    // Parented to this object, so Qt deletes it with the executor; no pointer to it is kept.
    new NetworkMessageProcessor(this);
    connect(m_clientConnection, &ClientConnection::incomingMessage, this,
            &HalvexServerControlExecutorImpl::onIncomingMessage);
    connect(m_clientConnection, &ClientConnection::connectedToServer, this,
            &HalvexServerControlExecutorImpl::sendPingRequestToServer);
    connect(m_pingTimer, &GreenTimer::timeout, this,
            &HalvexServerControlExecutorImpl::sendPingRequestToServer);
    m_pingTimer->setInterval(pingIntervalMillis);
    m_pingTimer->start();
}

HalvexServerControlExecutorImpl::~HalvexServerControlExecutorImpl()
{
    // The connection has no Qt parent, so it is deleted here.
    delete m_clientConnection;
}

void HalvexServerControlExecutorImpl::start()
{
    m_clientConnection->start();
}

void HalvexServerControlExecutorImpl::sendToServer(const NetworkMessage &message)
{
    m_clientConnection->sendToServer(message.toByteArray());
}

void HalvexServerControlExecutorImpl::onIncomingMessage(QByteArray message)
{
    // Null when the payload is too short, of unknown type or missing a field; the reason is
    // already logged.
    const std::unique_ptr<NetworkMessage> decoded = NetworkMessage::createFromByteArray(message);
    if (!decoded) {
        qCritical() << "Cannot create Message from QByteArray";
        return;
    }
    // Receivers get a reference to `decoded`, which is destroyed when this function returns, so a
    // slot must not keep the reference.
    emit incomingMessage(*decoded);
}

void HalvexServerControlExecutorImpl::sendPingRequestToServer()
{
    sendToServer(PingRequest(nextRequestId(), Clock::current().utcMillis(),
                             QCoreApplication::applicationPid()));
}

} // namespace halvex_server_control_executor_impl

#include "moc_HalvexServerControlExecutorImpl.cpp"
