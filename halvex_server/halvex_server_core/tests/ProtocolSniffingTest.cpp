/*
 * Checks how the server decides, from the first bytes of a new TCP connection, whether it carries
 * HTTP or the binary client protocol. A table test calls TcpSocketReceiver::classify directly. The
 * fixture tests drive real TestClient connections against the running server and collect the
 * sockets it emits through httpRequest. They check that HTTP sockets arrive with every byte
 * unread, that a lone method prefix or a silent socket is settled by the fake clock m_clock, and
 * that a certificate change keeps the port and the clients.
 */
#include "PortAdmissionLimits.h"
#include "ServerTest.h"

#include "TcpSocketReceiver.h"

#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "SslCertificateManager.h"

#include "server_properties/ServerSslOptions.h"
#include "test_support/TestServerCertificates.h"
#include "test_support/WaitUntil.h"

#include <QTcpSocket>

namespace {

using halvex_server_core::HalvexServer;
using halvex_server_core::TcpSocketReceiver;
using halvex_test_client::TestClient;
using test_support::waitUntil;
using Kind = TcpSocketReceiver::FirstBytesKind;

// The table expects three outcomes. A whole upper-case method name such as "GET" counts as HTTP
// even with nothing after it. A strict prefix of one, such as "GE", "P", "CONNEC" or nothing at
// all, stays undecided. A byte that leaves every method behind, as in "GEX" or lower-case "get",
// makes the connection binary.
TEST(FirstBytesTest, TellsHttpFromTheBinaryProtocol)
{
    const struct
    {
        QByteArray firstBytes;
        Kind kind;
    } cases[] {
            {"GET / HT", Kind::Http},
            {"OPTIONS ", Kind::Http},
            {"PATCH /a", Kind::Http},
            {"DELETE /", Kind::Http},
            {"GET", Kind::Http},
            {"get / HT", Kind::BinaryProtocol},
            {"XPDEVDF:", Kind::BinaryProtocol},
            {"X", Kind::BinaryProtocol},
            {"GEX", Kind::BinaryProtocol},
            {"GE", Kind::Undecided},
            {"P", Kind::Undecided},
            {"CONNEC", Kind::Undecided},
            {"", Kind::Undecided},
    };
    // Streaming the bytes after the check names the failing case in the report.
    for (const auto &c : cases)
        EXPECT_EQ(TcpSocketReceiver::classify(c.firstBytes), c.kind) << c.firstBytes.constData();
}

class ProtocolSniffingTest : public ServerTest
{
protected:
    // Takes the sockets that the server hands to the HTTP side.
    void takeHttpSockets()
    {
        // The lambda runs in the server's context and wraps each socket in a unique_ptr, so the
        // fixture owns the sockets from then on.
        QObject::connect(m_server.get(), &HalvexServer::httpRequest, m_server.get(),
                         [this](QTcpSocket *socket) { m_httpSockets.emplace_back(socket); });
    }

    // The sockets in the order httpRequest delivered them.
    std::vector<std::unique_ptr<QTcpSocket>> m_httpSockets;
};

TEST_F(ProtocolSniffingTest, HttpGoesToTheHttpSideWithEveryByteUnread)
{
    takeHttpSockets();
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    // "GE" is undecided, and the 100 ms pause lets the sniffer read it before the rest arrives, so
    // the test proves those bytes are still handed on.
    client.sendRaw("GE");
    settle(100);
    client.sendRaw("T /api/v1/x HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([this] { return !m_httpSockets.empty(); }));
    QTcpSocket *socket = m_httpSockets.front().get();
    // 26 is the whole request: "GET" 3, space 1, "/api/v1/x" 9, space 1, "HTTP/1.1" 8, "\r\n\r\n"
    // 4.
    ASSERT_TRUE(waitUntil([socket] { return socket->bytesAvailable() >= 26; }));
    EXPECT_EQ(socket->readAll(), "GET /api/v1/x HTTP/1.1\r\n\r\n");
    // A socket handed to HTTP never becomes a binary-protocol connection.
    EXPECT_EQ(connectionCount(), 0);
    // The little the sniffer let the socket read ahead is no bound of HTTP's.
    EXPECT_EQ(socket->readBufferSize(), 0);
}

// The sniffer that handed the socket on is gone: what comes later, and the
// client's leaving, reach the HTTP side alone.
TEST_F(ProtocolSniffingTest, HttpSideHearsWhatComesAfterTheHandOver)
{
    takeHttpSockets();
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    client.sendRaw("GET /a HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(waitUntil([this] { return !m_httpSockets.empty(); }));
    QTcpSocket *socket = m_httpSockets.front().get();
    QByteArray received;
    bool isDisconnected = false;
    // The handlers are attached after the hand-over, and the readAll below collects what was
    // already buffered, so no bytes fall between the signal and the connects.
    QObject::connect(socket, &QIODevice::readyRead, socket,
                     [&] { received += socket->readAll(); });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket,
                     [&] { isDisconnected = true; });
    received = socket->readAll();
    settle(100); // the sniffer's deletion and the hand-over have run

    client.sendRaw("GET /b HTTP/1.1\r\n\r\n");
    // 38 bytes is both requests, at 19 bytes each: "GET" 3, space 1, "/a" 2, space 1, "HTTP/1.1"
    // 8, "\r\n\r\n" 4.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 38; }));
    client.disconnectFromServer();
    ASSERT_TRUE(waitUntil([&] { return isDisconnected; }));
    EXPECT_EQ(received, "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
    EXPECT_EQ(connectionCount(), 0);
}

TEST_F(ProtocolSniffingTest, HttpWithoutAnHttpSideIsClosed)
{
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    client.sendRaw("HEAD / HTTP/1.1\r\n\r\n");
    ASSERT_TRUE(client.waitForDisconnected());
    // With nothing connected to httpRequest, the socket is closed and the debug line is logged
    // exactly once.
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "No HTTP request processor"), 1);
}

TEST_F(ProtocolSniffingTest, MethodPrefixThatStaysAloneCountsAsBinaryAfterAWhile)
{
    takeHttpSockets();
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    client.sendRaw("PU");
    // The pause is real time, while the prefix wait runs on m_clock, so nothing has been decided
    // yet.
    settle(1200); // a poll sees the prefix and starts its wait
    EXPECT_EQ(connectionCount(), 0);
    // Once m_clock has moved past the wait, the prefix is taken as binary: a connection appears
    // and httpRequest is never emitted.
    m_clock.advance(halvex_server_core::PortAdmissionLimits::methodPrefixWaitMillis);
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 1; }));
    EXPECT_TRUE(m_httpSockets.empty());
}

TEST_F(ProtocolSniffingTest, SocketThatSendsNothingIsClosedAfterTenSeconds)
{
    TestClient client;
    ASSERT_TRUE(client.connectTo(port()));
    // One second short of the timeout, the socket must still be open, and a framed ping shows it
    // still works as binary.
    m_clock.advance(halvex_server_core::PortAdmissionLimits::firstBytesTimeoutMillis - 1000);
    settle(150);
    EXPECT_TRUE(client.isConnected());
    client.sendRaw(TestClient::framed(client_server_protocol::PingRequest(4, 5, 0)));
    ASSERT_TRUE(client.expect<client_server_protocol::PingResponse>());

    TestClient silent;
    ASSERT_TRUE(silent.connectTo(port()));
    // The silent socket connected after the earlier advance, so only this second, full advance
    // times it out; the first client already sent bytes and stays the one connection.
    m_clock.advance(halvex_server_core::PortAdmissionLimits::firstBytesTimeoutMillis);
    ASSERT_TRUE(silent.waitForDisconnected());
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(connectionCount(), 1);
}

TEST_F(ProtocolSniffingTest, NewCertificateRestartsTheListenerOnTheSamePortAndKeepsClients)
{
    const auto before = handshakenClient();
    ASSERT_TRUE(before);
    const quint16 firstPort = port();
    EXPECT_EQ(before->socket().peerCertificate(),
              test_support::testServerCertificate().certificate());

    const SslCertificate &next = test_support::otherTestServerCertificate();
    // New TLS options restart the listener with the other certificate, yet port() is unchanged.
    m_tlsOptions.setServerSslOptions(persistent_data_entities::ServerSslOptions(
            true, next.certificate().toPem(), next.key().toPem(), QString()));
    EXPECT_EQ(port(), firstPort);

    const auto after = handshakenClient();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->socket().peerCertificate(), next.certificate());
    // The client from before the restart still gets a ping answered, and both clients count.
    before->send(client_server_protocol::PingRequest(3, 1003, 0));
    ASSERT_TRUE(before->expect<client_server_protocol::PingResponse>());
    EXPECT_EQ(connectionCount(), 2);
}

} // namespace
