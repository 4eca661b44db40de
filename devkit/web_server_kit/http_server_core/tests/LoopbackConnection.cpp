/*
 * Sets up a loopback pair whose server end is the listener's first pending connection, taken only
 * once both ends report connected. Each client readyRead runs take(), which appends to received()
 * or hands the bytes to the sink. stopReading caps the client's read buffer, and resumeReading
 * lifts the cap and drains what waited.
 */
#include "LoopbackConnection.h"

#include "test_support/WaitUntil.h"

LoopbackConnection::LoopbackConnection()
{
    QObject::connect(&m_client, &QTcpSocket::readyRead, &m_client, [this] { take(); });
    if (!m_listener.listen(QHostAddress::LocalHost, 0))
        return;
    m_client.connectToHost(QHostAddress::LocalHost, m_listener.serverPort());
    if (test_support::waitUntil([this] {
            return m_listener.hasPendingConnections()
                && m_client.state() == QAbstractSocket::ConnectedState;
        }))
        m_serverSocket = m_listener.nextPendingConnection();
}

void LoopbackConnection::stopReading()
{
    m_isReading = false;
    m_client.setReadBufferSize(64 * 1024);
}

void LoopbackConnection::resumeReading()
{
    m_isReading = true;
    m_client.setReadBufferSize(0);
    // Bytes buffered while stopped were skipped by take() and may bring no further readyRead, so
    // they are drained here.
    take();
}

bool LoopbackConnection::waitForReceived(qsizetype size)
{
    return test_support::waitUntil([this, size] { return m_received.size() >= size; });
}

bool LoopbackConnection::waitForClose()
{
    return test_support::waitUntil(
        [this] { return m_client.state() == QAbstractSocket::UnconnectedState; });
}

void LoopbackConnection::take()
{
    if (!m_isReading)
        return;
    const QByteArray bytes = m_client.readAll();
    if (m_sink)
        m_sink(bytes);
    else
        m_received += bytes;
}
