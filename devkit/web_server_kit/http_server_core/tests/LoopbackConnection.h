#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// Both ends of one loopback TCP connection on a port the system picks. The
// server end belongs to the listener until a test hands it on; the client
// end collects what arrives in received() unless told to stop reading.
class LoopbackConnection
{
public:
    LoopbackConnection();

    // False when the connection could not be made.
    bool isConnected() const { return m_serverSocket != nullptr; }
    QTcpSocket *serverSocket() const { return m_serverSocket; }
    QTcpSocket &client() { return m_client; }

    const QByteArray &received() const { return m_received; }
    void clearReceived() { m_received.clear(); }
    // Hands what arrives to the sink instead of keeping it: tens of
    // megabytes pass without being held.
    void setSink(const std::function<void(const QByteArray &)> &sink) { m_sink = sink; }
    // While stopped, the client takes nothing more than its small read
    // buffer holds: the kernel's buffers fill and the server's socket backs up.
    void stopReading();
    void resumeReading();
    // Waits for at least that many bytes; false on timeout.
    bool waitForReceived(qsizetype size);
    // Waits until the server closes; false on timeout.
    bool waitForClose();

private:
    void take();

    QTcpServer m_listener;
    QTcpSocket m_client;
    QTcpSocket *m_serverSocket = nullptr;
    QByteArray m_received;
    std::function<void(const QByteArray &)> m_sink;
    bool m_isReading = true;
};
