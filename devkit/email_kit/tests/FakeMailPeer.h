#pragma once

#include <QByteArray>
#include <QSslSocket>
#include <QTcpServer>

class SslCertificate;

// The mail server's end of a client connection, played by the test: accepts
// connections on a loopback port the OS picked (a new one replaces the last),
// records what the client writes and sends whatever the test gives. The
// connection is in clear until the test starts TLS on it; what it records
// and sends then is the text inside TLS.
class FakeMailPeer
{
public:
    FakeMailPeer();

    quint16 port() const { return m_server.serverPort(); }
    int connectionCount() const { return m_connectionCount; }
    // Run the event loop until the condition holds; false after 20 s.
    bool waitForConnection(int count = 1);
    bool waitForDisconnection();
    // Until the current connection received at least expected's size; true
    // when what it received is then exactly expected.
    bool waitForReceived(const QByteArray &expected);
    QByteArray received() const { return m_received; }
    bool isConnected() const;

    void send(const QByteArray &bytes);
    // Replies to what the client has written so far; waits for expected first.
    bool expectThenSend(const QByteArray &expected, const QByteArray &reply);
    // The server's side of the TLS handshake, at once: whatever was sent
    // before still goes out in clear ahead of it.
    void startEncryption(const SslCertificate &certificate);
    bool waitForEncrypted();
    void close();
    // No more connections are accepted: a connection attempt is refused.
    void stopListening() { m_server.close(); }

private:
    // Accepts connections as TLS-capable sockets.
    class Listener : public QTcpServer
    {
    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    Listener m_server;
    QSslSocket *m_socket = nullptr;
    QByteArray m_received;
    int m_connectionCount = 0;
};
