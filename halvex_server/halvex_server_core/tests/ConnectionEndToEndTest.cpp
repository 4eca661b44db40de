/*
 * Drives the server's TCP framing end to end through real TestClient sockets: frames split or
 * batched, several kinds of malformed input, oversized junk, ping timeouts, compression switched
 * by handshakes, a client that stops reading, teardown with traffic in flight, and
 * TcpConnectionList::sendToAll. Each test gets its server, manual clock m_clock and log capture
 * from ServerTest. Outcomes are read from the replies a client receives and from counts of
 * captured log lines, mostly critical ones. pingFrame and expectPong work as a pair: a PingRequest
 * carries 1000 + requestId as its client timestamp, and the PingResponse must echo both values.
 */
#include "ServerTest.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"
#include "TcpConnectionPool.h"

#include "serialization/DataFrame.h"
#include "test_support/WaitUntil.h"

#include <QtEndian>

namespace {

using namespace client_server_protocol;
using halvex_test_client::TestClient;
using test_support::waitUntil;

// Tests move m_clock around this value: 500 ms short of it (31000 ms) the client stays, and 500 ms
// past it (32000 ms since its latest bytes) it is dropped.
constexpr qint64 pingTimeoutMillis = 31500;

QByteArray pingFrame(int requestId)
{
    return TestClient::framed(PingRequest(requestId, 1000 + requestId, 5));
}

QByteArray withBadChecksum(QByteArray frame)
{
    // XOR with 0x55 changes byte 12 without changing the frame's size; the tests expect the server
    // to report this with "Wrong checksum:" and then carry on with the next frame.
    frame[12] = char(frame[12] ^ 0x55);
    return frame;
}

class ConnectionEndToEndTest : public ServerTest
{
protected:
    void expectPong(TestClient &client, int requestId)
    {
        const auto pong = client.expect<PingResponse>();
        // An ASSERT here returns from this helper only, so the calling test's later checks still
        // run after a missing pong.
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->requestId(), requestId);
        EXPECT_EQ(pong->clientTimestampUtcInMillis(), 1000 + requestId);
    }
};

TEST_F(ConnectionEndToEndTest, HandshakeSplitAtEveryByteBoundaryIsAnswered)
{
    const QByteArray frame = TestClient::framed(HandshakeRequest(
            7, protocolVersion, HostPort("127.0.0.1", port()), {NetworkMessageType::PingRequest}));
    // Every split from 1 to size - 1 leaves both parts non-empty, and each split uses a new
    // client, so a partial frame from one round cannot carry into the next.
    for (int split = 1; split < frame.size(); ++split) {
        SCOPED_TRACE(split);
        TestClient client;
        ASSERT_TRUE(client.connectTo(port()));
        client.sendRaw(frame.left(split));
        // The pause gives the server time to take in the first part on its own before the rest
        // arrives.
        settle(5);
        client.sendRaw(frame.mid(split));
        const auto response = client.expect<HandshakeResponse>();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->requestId(), 7);
    }
    // Partial frames must only be waited on, never logged as errors.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ConnectionEndToEndTest, FramesInOneWriteAreDeliveredInOrder)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // All three frames go out in a single write, so the server must cut one read into three frames
    // and answer them in order.
    client->sendRaw(pingFrame(1) + pingFrame(2) + pingFrame(3));
    for (int requestId = 1; requestId <= 3; ++requestId)
        expectPong(*client, requestId);
    EXPECT_EQ(criticalCount(), 0);
}

// Each malformed input from a client is answered with the following good
// frame; the connection survives it.
TEST_F(ConnectionEndToEndTest, OneMalformedInputCostsOnlyItself)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *logged;
    };
    // Each case pairs an input with the start of the critical line it must cause: 5000 bytes of
    // junk before the next signature, headers with lengths 0x800001 and -1, a ping with one
    // altered byte, and a two-byte payload wrapped by DataFrame that does not decode.
    const QList<Case> cases {
            {"junk before a signature", QByteArray(5000, 'j'),
             "Data frame signature  \"XPDEVDF:\"  found at index"},
            {"a length above the frame limit", TestClient::frameHeader(0x800001), "Invalid dataLength:"},
            {"a negative length", TestClient::frameHeader(-1), "Invalid dataLength:"},
            {"a wrong checksum", withBadChecksum(pingFrame(9)), "Wrong checksum:"},
            {"a payload that does not decode", DataFrame(QByteArray("\xff\x7e", 2)).toByteArray(),
             "Cannot create NetworkMessage from DataFrame."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the capture first makes the count below cover only this case, and a fresh
        // client per case means no case inherits state that an earlier one left on its connection.
        logs().clear();
        const auto client = loggedInClient();
        ASSERT_TRUE(client);
        // The good ping follows in the same write, so the server must find the next frame within
        // that one read and still answer it.
        client->sendRaw(c.bytes + pingFrame(2));
        expectPong(*client, 2);
        // On failure the whole captured log is printed, to show what was logged instead.
        EXPECT_GE(criticalCountStartingWith(c.logged), 1) << qPrintable(logs().dump());
        EXPECT_TRUE(client->isConnected());
    }
}

TEST_F(ConnectionEndToEndTest, ClientThatKeepsSendingBadFramesIsDropped)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // Malformed frames add up over the connection's life. Bad frames 1 and 2 make two, the good
    // ping 3 is answered without clearing that count, and bad frame 4 makes three, which ends the
    // connection.
    client->sendRaw(withBadChecksum(pingFrame(1)) + withBadChecksum(pingFrame(2)));
    client->sendRaw(pingFrame(3));
    expectPong(*client, 3);
    client->sendRaw(withBadChecksum(pingFrame(4)) + pingFrame(5));
    ASSERT_TRUE(client->waitForDisconnected());
    EXPECT_EQ(criticalCountStartingWith("The client sent 3 malformed frames."), 1);
    // The server's connection object must go as well, not only the socket.
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
}

TEST_F(ConnectionEndToEndTest, StreamWithoutSignatureDoesNotGrowAndFrameAfterItIsAnswered)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // Larger than the largest frame: kept whole, it would end the connection.
    const QByteArray junk(9 * 1024 * 1024, 'x');
    client->sendRaw(junk);
    client->sendRaw(pingFrame(1));
    // The pong shows the ping after 9 MiB of junk was still found; the open connection shows the
    // junk did not break the frame size limit.
    expectPong(*client, 1);
    EXPECT_TRUE(client->isConnected());
}

TEST_F(ConnectionEndToEndTest, SilentClientIsDroppedAfterThePingTimeout)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    // 31000 ms of silence, 500 ms under the timeout.
    m_clock.advance(pingTimeoutMillis - 500);
    client->sendRaw(pingFrame(1));
    expectPong(*client, 1);
    // The count runs from the latest bytes.
    m_clock.advance(pingTimeoutMillis - 500);
    // settle lets the server's timers run against the advanced clock; the client is still within
    // 31000 ms of its ping.
    settle(150);
    EXPECT_TRUE(client->isConnected());

    // Now 32000 ms have passed since the ping, 500 ms past the timeout, so the server must drop
    // the client and log the timeout once.
    m_clock.advance(1000);
    ASSERT_TRUE(client->waitForDisconnected());
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Ping timeout."), 1);
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
}

TEST_F(ConnectionEndToEndTest, CompressionFollowsTheLatestHandshake)
{
    const QString longText(4000, QLatin1Char('a'));
    // Reads the payload's first two bytes as a little-endian 16-bit value, the same way the check
    // against NetworkMessageType::ServerErrorEvent below reads a message type.
    const auto firstTwoBytes = [](const QByteArray &payload) {
        return qFromLittleEndian<quint16>(payload.constData());
    };
    // Under the handshake from handshakenClient(true), 4000 characters must come back in under
    // 1000 bytes, headed by 0x7F00 rather than a message type.
    const auto client = handshakenClient(true);
    ASSERT_TRUE(client);
    lastConnection()->sendToClient(ServerErrorEvent(longText));
    QByteArray payload = client->nextFramePayload();
    EXPECT_EQ(firstTwoBytes(payload), 0x7F00);
    EXPECT_LT(payload.size(), 1000);

    // A second handshake with an empty list turns this off again: the next payload starts with the
    // plain ServerErrorEvent type and decodes straight back to the same text.
    client->send(HandshakeRequest(2, protocolVersion, HostPort(), {}));
    ASSERT_TRUE(client->expect<HandshakeResponse>());
    lastConnection()->sendToClient(ServerErrorEvent(longText));
    payload = client->nextFramePayload();
    EXPECT_EQ(firstTwoBytes(payload), quint16(NetworkMessageType::ServerErrorEvent));
    const auto decoded = NetworkMessage::createFromByteArray(payload);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(static_cast<const ServerErrorEvent &>(*decoded).explanation(), longText);
}

TEST_F(ConnectionEndToEndTest, ClientThatStopsReadingIsDisconnectedNotSkipped)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    // From here nothing drains the client's socket, so the server's outgoing buffer grows with
    // each message.
    client->stopReading();
    const ServerErrorEvent large(QString(1024 * 1024, QLatin1Char('z')));
    tcp_connection::TcpConnection *connection = lastConnection();
    // About 1 MiB per message on the wire: far beyond the 40 MiB limit in total.
    for (int i = 0; i < 100 && !logs().countStartingWith(QtCriticalMsg, "Unable to send"); ++i) {
        connection->sendToClient(large);
        settle(5);
    }
    // The full buffer must make the server close the connection, not skip messages and carry on.
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
    // The messages still queued behind the full buffer go with the connection.
    ASSERT_TRUE(waitForSocketWorkers());
    EXPECT_EQ(criticalCountStartingWith(
                      "Unable to send networkMessage to client because m_outBuffer is full."),
              1);
    // Only the first failure is logged; the messages queued behind it are dropped without a line
    // each.
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(ConnectionEndToEndTest, ConnectionClosedWithMessagesInFlightGoesQuietly)
{
    for (int round = 0; round < 5; ++round) {
        auto client = handshakenClient();
        ASSERT_TRUE(client);
        tcp_connection::TcpConnection *connection = lastConnection();
        ASSERT_TRUE(connection);
        QByteArray burst;
        // 200 pings plus 50 queued events leave traffic going both ways at the moment the client
        // aborts.
        for (int i = 0; i < 200; ++i)
            burst += pingFrame(i);
        client->sendRaw(burst);
        for (int i = 0; i < 50; ++i)
            connection->sendToClient(ServerErrorEvent(QStringLiteral("queued")));
        client.reset(); // aborts at once
        // Until its connection has gone, the last round's pings may still
        // arrive and make it the last connection, instead of the next round's.
        ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
    }
    // The workers may still be handed the messages when the main thread has
    // let the connections go.
    ASSERT_TRUE(waitForSocketWorkers());
    // Neither the pings still arriving nor the events still queued may log a critical line once
    // the peer is gone.
    EXPECT_EQ(criticalCountStartingWith("Unable to send"), 0);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ConnectionEndToEndTest, SendToAllReachesHandshakenConnectionsOnly)
{
    const auto first = handshakenClient();
    ASSERT_TRUE(first);
    tcp_connection::TcpConnection *firstConnection = lastConnection();
    const auto second = handshakenClient();
    ASSERT_TRUE(second);
    tcp_connection::TcpConnection *secondConnection = lastConnection();
    TestClient silent;
    ASSERT_TRUE(silent.connectTo(port()));
    silent.sendRaw(pingFrame(1)); // gets it a connection, without a handshake
    ASSERT_TRUE(silent.expect<PingResponse>());
    tcp_connection::TcpConnection *unshaken = lastConnection();

    // The list holds a null, a second copy of the first connection and a connection that never
    // made a handshake. Each handshaken client must still get the event exactly once, which
    // expectSilence checks after it.
    tcp_connection::TcpConnectionList list {firstConnection, nullptr, secondConnection,
                                            firstConnection, unshaken};
    list.sendToAll(ServerErrorEvent(QStringLiteral("to all")));
    for (TestClient *client : {first.get(), second.get()}) {
        const auto event = client->expect<ServerErrorEvent>();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->explanation(), "to all");
        EXPECT_TRUE(client->expectSilence(100));
    }
    EXPECT_TRUE(silent.expectSilence(100));
    // The list's unusual entries must produce exactly two critical lines in all.
    EXPECT_EQ(criticalCount(), 2);
}

} // namespace
