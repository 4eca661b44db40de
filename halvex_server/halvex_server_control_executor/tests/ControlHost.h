#pragma once

#include "halvex_server_control_protocol/NetworkMessage.h"

#include "SslCertificate.h"
#include "prime/HostPort.h"

#include <QSslSocket>
#include <QTcpServer>

#include <memory>

// A controlling host of the test's own on a loopback port: TLS with the given
// certificate, DataFrame-framed control messages, one peer at a time (a new
// connection replaces the last).
class ControlHost : public QTcpServer
{
public:
    explicit ControlHost(const SslCertificate &certificate);

    HostPort hostPort() const { return HostPort(QStringLiteral("127.0.0.1"), serverPort()); }
    QSslSocket *peer() const { return m_peer; }
    bool hasEncryptedPeer() const { return m_peer && m_peer->isEncrypted(); }
    int connectionCount() const { return m_connectionCount; }
    int handshakeFailures() const { return m_handshakeFailures; }

    void send(const halvex_server_control_protocol::NetworkMessage &message);
    // The next message from the server, decoded; null when none comes in time.
    std::unique_ptr<halvex_server_control_protocol::NetworkMessage> next();
    // The next message of type T, skipping pings when T is another type;
    // null when none comes in time or another message comes first.
    template<typename T> std::unique_ptr<T> nextOf();
    void dropPeer();

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    SslCertificate m_certificate;
    QSslSocket *m_peer = nullptr;
    QByteArray m_buffer;
    int m_connectionCount = 0;
    int m_handshakeFailures = 0;
};

template<typename T> std::unique_ptr<T> ControlHost::nextOf()
{
    using halvex_server_control_protocol::NetworkMessageType;
    for (auto message = next(); message; message = next()) {
        if (message->type() == T().type())
            return std::unique_ptr<T>(static_cast<T *>(message.release()));
        if (message->type().value() != NetworkMessageType::PingRequest)
            return nullptr;
    }
    return nullptr;
}
