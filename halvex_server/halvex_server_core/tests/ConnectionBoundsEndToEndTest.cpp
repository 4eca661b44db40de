#include "ServerTest.h"

#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "TcpConnection.h"
#include "TcpConnectionLimits.h"
#include "TcpConnectionPool.h"

#include "MemoryBudget.h"
#include "prime/GreenTimerContext.h"
#include "serialization/DataFrame.h"
#include "test_support/WaitUntil.h"

#include <QPointer>

namespace {

using namespace client_server_protocol;
using halvex_test_client::TestClient;
using tcp_connection::TcpConnectionLimits;
using test_support::waitUntil;

// What a client of the binary protocol may take of the server, tried as a
// hostile one would: each overstepped bound closes the connection with a
// line that counts it, and nothing less does.
class ConnectionBoundsEndToEndTest : public ServerTest
{
protected:
    // A deadline is due at the first tick after it has passed.
    static constexpr qint64 pastDue = 2 * GreenTimerContext::kTickMillis;

    const MemoryBudget &budget() const { return *m_server->memoryBudget(); }

    // The server holds at least so much of what the client keeps
    // unfinished: it has read that much.
    bool waitUntilHolding(qint64 bytes) const
    {
        return waitUntil([this, bytes] { return budget().used() >= bytes; });
    }

    bool waitUntilHoldingNothing() const
    {
        return waitUntil([this] { return budget().used() == 0; });
    }

    void ping(TestClient &client)
    {
        const int requestId = client.nextRequestId();
        client.send(PingRequest(requestId, 0, 0));
        const auto pong = client.expectPassingOver<PingResponse>();
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->requestId(), requestId);
    }

    int infoCountStartingWith(const QString &prefix)
    {
        return logs().countStartingWith(QtInfoMsg, prefix);
    }

    // Time passes to just before the deadline, which leaves the client
    // connected, and then past it: the client is closed with the one line
    // that counts it.
    void expectClosedAtDeadline(TestClient &client, qint64 millisToDeadline, const QString &line)
    {
        m_clock.advance(millisToDeadline - pastDue);
        settle(150);
        EXPECT_TRUE(client.isConnected());
        m_clock.advance(2 * pastDue);
        ASSERT_TRUE(client.waitForDisconnected());
        EXPECT_EQ(infoCountStartingWith(line), 1) << qPrintable(logs().dump());
    }
};

// The login deadline counts from the TLS handshake, not from the first
// frame, and a heartbeat does not move it: a stranger that pings goes at
// 30 s, a client that has logged in meanwhile stays.
TEST_F(ConnectionBoundsEndToEndTest, PingsDoNotExtendTheLoginDeadline)
{
    TestClient stranger;
    ASSERT_TRUE(stranger.connectTo(port()));
    settle(100); // the server ends its handshake after the client
    m_clock.advance(8000); // the first frame may come this late
    ASSERT_TRUE(stranger.handshake());
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    for (int i = 0; i < 2; ++i) {
        m_clock.advance(10000);
        ping(stranger);
        ping(*client);
    }
    lastConnection()->setUserSessionId("session");
    ASSERT_TRUE(waitForSocketWorkers());
    expectClosedAtDeadline(stranger, TcpConnectionLimits::defaultLoginTimeoutMillis - 28000,
                           "No login within 30000 ms of the TLS handshake. The connection from "
                           "127.0.0.1 is closed");
    ping(*client);
    EXPECT_TRUE(client->isConnected());
}

// A frame may come as slowly as a second per KiB it announced, after a
// grace of 30 s, whatever its pace: a byte every 20 s is never silent and
// keeps the connection past the ping timeout, until the frame is late.
TEST_F(ConnectionBoundsEndToEndTest, AFrameTrickledAByteAtATimeIsClosedWhenLate)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    constexpr qint32 announced = 60 * 1024;
    const qint64 wholeWithin = TcpConnectionLimits().frameArrival.wholeWithinMillis(announced);
    ASSERT_EQ(wholeWithin, 90000);
    client->sendRaw(TestClient::frameHeader(announced) + "x");
    ASSERT_TRUE(waitUntilHolding(DataFrame::headerSize + 1));
    for (int i = 1; i <= 4; ++i) {
        m_clock.advance(20000);
        client->sendRaw("x");
        settle(50);
    }
    expectClosedAtDeadline(*client, wholeWithin - 80000,
                           "A frame of 61440 bytes was not whole within 90000 ms.");
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Ping timeout."), 0);
    ASSERT_TRUE(waitUntilHoldingNothing());
}

// Bytes that never begin a frame are no sign of life either: a client that
// sends a few every 10 s goes 30 s after the first, as a frame whose header
// never came whole.
TEST_F(ConnectionBoundsEndToEndTest, BytesThatNeverMakeAFrameKeepNoConnectionAlive)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    client->sendRaw("junk");
    ASSERT_TRUE(waitUntilHolding(4));
    for (int i = 0; i < 2; ++i) {
        m_clock.advance(10000);
        client->sendRaw("junk");
        settle(50);
    }
    expectClosedAtDeadline(*client, 10000, "No whole frame header came within 30000 ms.");
}

// A burst and then nothing: the frame under way holds its bytes for no
// more than 30 s of silence, and they go back to the budget with it.
TEST_F(ConnectionBoundsEndToEndTest, AFrameAbandonedAfterABurstIsClosedAfterThirtySecondsOfSilence)
{
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    // One TLS record: once any of it is held, all of it is.
    constexpr qint64 burst = 12 * 1024;
    client->sendRaw(TestClient::frameHeader(1024 * 1024) + QByteArray(burst, 'b'));
    ASSERT_TRUE(waitUntilHolding(DataFrame::headerSize + burst));
    expectClosedAtDeadline(*client, TcpConnectionLimits().frameArrival.silenceMillis,
                           "Nothing more of a frame under way came for 30000 ms.");
    ASSERT_TRUE(waitUntilHoldingNothing());
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
}

// A stranger gets what a login needs: a frame larger than that is refused
// from its header on, while a client that logged in sends it whole.
TEST_F(ConnectionBoundsEndToEndTest, OnlyAClientThatLoggedInMaySendALargeFrame)
{
    const QByteArray largeFrame
            = TestClient::framed(ServerErrorEvent(QString(512 * 1024, QLatin1Char('f'))));
    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    client->sendRaw(largeFrame);
    ASSERT_TRUE(waitUntil([this] { return m_receivedTypes.contains(NetworkMessageType::ServerErrorEvent); }));
    ping(*client);

    const auto stranger = handshakenClient();
    ASSERT_TRUE(stranger);
    stranger->sendRaw(largeFrame.left(64 * 1024));
    ASSERT_TRUE(stranger->waitForDisconnected());
    EXPECT_EQ(infoCountStartingWith(
                      QStringLiteral("A frame of %1 bytes was announced before the login, where at "
                                     "most 65536 are taken.")
                              .arg(largeFrame.size() - DataFrame::headerSize)),
              1)
            << qPrintable(logs().dump());
    EXPECT_TRUE(client->isConnected());
}

// A reader that never reads: a stranger may leave 64 KiB unread; a client
// may leave more, but must take some of it every minute, even while it
// keeps pinging.
TEST_F(ConnectionBoundsEndToEndTest, AReaderThatNeverReadsIsClosed)
{
    const auto stranger = handshakenClient();
    ASSERT_TRUE(stranger);
    // A client that does not read does not see the close either.
    const QPointer<tcp_connection::TcpConnection> strangerConnection = lastConnection();
    stranger->stopReading();
    const ServerErrorEvent answer(QString(16 * 1024, QLatin1Char('u')));
    for (int i = 0; i < 1000 && strangerConnection; ++i) {
        strangerConnection->sendToClient(answer);
        settle(2);
    }
    ASSERT_TRUE(waitUntil([&] { return !strangerConnection; }));
    EXPECT_EQ(criticalCountStartingWith("Unable to send networkMessage to client because "
                                        "m_outBuffer is full."),
              1);
    EXPECT_TRUE(logs().dump().contains("where at most 65536 may. The connection from 127.0.0.1 is "
                                       "closed"))
            << qPrintable(logs().dump());

    const auto client = loggedInClient();
    ASSERT_TRUE(client);
    const QPointer<tcp_connection::TcpConnection> connection = lastConnection();
    client->stopReading();
    const ServerErrorEvent large(QString(512 * 1024, QLatin1Char('l')));
    // Far more than the system's buffers of both ends hold, far less than
    // a client may leave unread.
    for (int i = 0; i < 24; ++i)
        connection->sendToClient(large);
    ASSERT_TRUE(waitUntil([this] { return budget().used() > 0; }));
    ASSERT_TRUE(client->waitUntilTheServerIsBackedUp());
    for (int i = 0; i < 2; ++i) {
        m_clock.advance(20000);
        client->send(PingRequest(client->nextRequestId(), 0, 0));
        settle(50);
    }
    m_clock.advance(TcpConnectionLimits::writeStallTimeoutMillis - 40000 - pastDue);
    settle(150);
    EXPECT_TRUE(connection);

    m_clock.advance(2 * pastDue);
    ASSERT_TRUE(waitUntil([&] { return !connection; }));
    EXPECT_EQ(infoCountStartingWith("The client took none of"), 1) << qPrintable(logs().dump());
    ASSERT_TRUE(waitUntilHoldingNothing());
}

} // namespace
