#pragma once

#include "halvex_server_control_executor/HalvexServerControlExecutor.h"

#include "prime/HostPort.h"

#include <QByteArray>
#include <QSslCertificate>

class GreenTimer;

namespace engine {
class Engine;
}

namespace halvex_server_control_protocol {
class NetworkMessage;
}

namespace halvex_server_control_executor_impl {

class ClientConnection;

// The control channel over a ClientConnection: a ping right after each
// connection and every 30 s (request ids 1, 2, 3 ... for the life of the
// process), and the host's messages handed to the NetworkMessageProcessor.
class HalvexServerControlExecutorImpl : public HalvexServerControlExecutor
{
    Q_OBJECT

public:
    static constexpr qint64 pingIntervalMillis = 30000;

    // The engine is not owned. Without trusted certificates the process's
    // configured CA certificates are used.
    HalvexServerControlExecutorImpl(engine::Engine *engine, const HostPort &controlServerHostPort,
                                    const HostPort &listeningHostPort, QObject *parent,
                                    const QList<QSslCertificate> &trustedCertificates = {});
    ~HalvexServerControlExecutorImpl() override;

    void start() override;

    engine::Engine *engine() const { return m_engine; }
    const HostPort &listeningHostPort() const { return m_listeningHostPort; }
    void sendToServer(const halvex_server_control_protocol::NetworkMessage &message);

signals:
    void incomingMessage(const halvex_server_control_protocol::NetworkMessage &message);

private:
    void onIncomingMessage(QByteArray message);
    void sendPingRequestToServer();

    engine::Engine *m_engine;
    ClientConnection *m_clientConnection;
    HostPort m_listeningHostPort;
    GreenTimer *m_pingTimer;
};

} // namespace halvex_server_control_executor_impl
