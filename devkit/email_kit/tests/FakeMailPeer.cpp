#include "FakeMailPeer.h"

#include "test_support/WaitUntil.h"

FakeMailPeer::FakeMailPeer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            delete m_socket;
            m_socket = socket;
            m_received.clear();
            ++m_connectionCount;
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
    const bool isExpected = waitForReceived(expected);
    send(reply);
    return isExpected;
}

void FakeMailPeer::close()
{
    if (m_socket)
        m_socket->close();
}
