/*
 * Implements the test's server end. Listener wraps each accepted descriptor in a QSslSocket so the
 * same connection can later switch to TLS. The newConnection handler keeps only the newest socket:
 * it deletes the previous one, clears what was received and counts the connection. The wait
 * helpers run the event loop through waitUntil until their condition holds.
 */
#include "FakeMailPeer.h"

#include "SslCertificate.h"

#include "test_support/WaitUntil.h"

FakeMailPeer::FakeMailPeer()
{
    // Port 0 lets the OS pick a free loopback port, which port() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // A new connection replaces the current one, so received() and isConnected() always
            // describe the latest client connection.
            delete m_socket;
            // The cast holds because Listener queues only QSslSocket objects.
            m_socket = static_cast<QSslSocket *>(socket);
            m_received.clear();
            ++m_connectionCount;
            // Once TLS has started, readAll returns decrypted text, so m_received keeps recording
            // plain SMTP lines.
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { m_received += socket->readAll(); });
        }
    });
}

bool FakeMailPeer::waitForConnection(int count)
{
    return test_support::waitUntil([&] { return m_connectionCount >= count; });
}

bool FakeMailPeer::waitForDisconnection()
{
    return test_support::waitUntil([&] { return !isConnected(); });
}

bool FakeMailPeer::waitForReceived(const QByteArray &expected)
{
    // The wait's result is ignored: on timeout the comparison still decides. Receiving more bytes
    // than expected also returns false.
    test_support::waitUntil([&] { return m_received.size() >= expected.size(); });
    return m_received == expected;
}

bool FakeMailPeer::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void FakeMailPeer::send(const QByteArray &bytes)
{
    if (m_socket)
        m_socket->write(bytes);
}

bool FakeMailPeer::expectThenSend(const QByteArray &expected, const QByteArray &reply)
{
    // The reply is sent whether or not the received text matched; only the return value reports
    // the mismatch.
    const bool isExpected = waitForReceived(expected);
    send(reply);
    return isExpected;
}

void FakeMailPeer::startEncryption(const SslCertificate &certificate)
{
    if (!m_socket)
        return;
    m_socket->setLocalCertificate(certificate.certificate());
    m_socket->setPrivateKey(certificate.key());
    m_socket->startServerEncryption();
}

bool FakeMailPeer::waitForEncrypted()
{
    return test_support::waitUntil([&] { return m_socket && m_socket->isEncrypted(); });
}

void FakeMailPeer::close()
{
    if (m_socket)
        m_socket->close();
}

void FakeMailPeer::Listener::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    // A descriptor the socket cannot adopt is dropped with its socket, so no connection is queued
    // or counted.
    if (socket->setSocketDescriptor(descriptor))
        addPendingConnection(socket);
    else
        delete socket;
}
