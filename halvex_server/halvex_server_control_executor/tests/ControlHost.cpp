/*
 * Acts as the controlling host for tests. It listens on a loopback port, wraps each accepted
 * socket in server-side TLS with its certificate, and keeps only the newest socket as its peer.
 * Outgoing messages are wrapped in a DataFrame. Incoming bytes collect in a buffer and are decoded
 * one frame at a time.
 */
#include "ControlHost.h"

#include "serialization/DataFrame.h"
#include "test_support/WaitUntil.h"

// Spelled out: the test programs that share this file also speak the client
// protocol, whose messages have the same name.
namespace control = halvex_server_control_protocol;

ControlHost::ControlHost(const SslCertificate &certificate)
    : m_certificate(certificate)
{
    // Port 0 lets the system choose a free port, which hostPort reads back.
    listen(QHostAddress::LocalHost, 0);
}

void ControlHost::send(const control::NetworkMessage &message)
{
    m_peer->write(DataFrame(message.toByteArray()).toByteArray());
}

std::unique_ptr<control::NetworkMessage> ControlHost::next()
{
    std::unique_ptr<control::NetworkMessage> message;
    test_support::waitUntil([&] {
        if (!m_peer)
            return false;
        m_buffer.append(m_peer->readAll());
        const DataFrame frame = DataFrame::readFrom(&m_buffer, DataFrame::defaultMaxDataLength);
        if (!frame.isNull())
            message = control::NetworkMessage::createFromByteArray(frame.data());
        return bool(message);
    });
    return message;
}

void ControlHost::dropPeer()
{
    m_peer->abort();
    m_peer->deleteLater();
    m_peer = nullptr;
    m_buffer.clear();
}

void ControlHost::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descriptor);
    socket->setLocalCertificate(m_certificate.certificate());
    socket->setPrivateKey(m_certificate.key());
    // An error on a socket that never became encrypted counts as a failed handshake; errors after
    // encryption do not count.
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
        if (!socket->isEncrypted())
            ++m_handshakeFailures;
    });
    m_peer = socket;
    m_buffer.clear();
    ++m_connectionCount;
    socket->startServerEncryption();
}
