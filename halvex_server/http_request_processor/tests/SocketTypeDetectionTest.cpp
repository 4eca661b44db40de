#include "HttpFixture.h"

#include "impl/SocketTypeDetector.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

namespace {

using halvex_test_client::HttpReply;
using http_request_processor_impl::SocketTypeDetector;
using test_support::waitUntil;

const QString closedLine = QStringLiteral("WebSocket events are not served");

class SocketTypeDetectionTest : public HttpFixture
{
protected:
    // Lets the sniffer hand the socket over and the detector take it.
    bool waitForWatchedSockets(int count)
    {
        return waitUntil([&] { return detector()->watchedCount() == count; });
    }
};

// Only "GET /api/v1/events " at the very start goes to the WebSocket side;
// the rest, later requests of a kept connection included, is HTTP.
TEST_F(SocketTypeDetectionTest, FirstBytesDecide)
{
    const struct
    {
        const char *name;
        QByteArray request;
        // Empty: the WebSocket side closes the connection.
        QList<int> statuses;
    } rows[] {
            {"upgrade to the event path",
             "GET /api/v1/events HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
             {}},
            {"event path without upgrade headers", "GET /api/v1/events HTTP/1.1\r\n\r\n", {}},
            {"query after the event path", "GET /api/v1/events?token=1 HTTP/1.1\r\n\r\n", {400}},
            {"longer path", "GET /api/v1/eventsX HTTP/1.1\r\n\r\n", {400}},
            {"path in other letter case", "GET /api/v1/Events HTTP/1.1\r\n\r\n", {400}},
            {"POST to the event path", "POST /api/v1/events HTTP/1.1\r\nContent-Length: 0\r\n\r\n", {400}},
            {"18-byte HTTP/1.0 request", "GET / HTTP/1.0\r\n\r\n", {200}},
            {"event path later on a kept connection",
             "GET /styles.css HTTP/1.1\r\n\r\nGET /api/v1/events HTTP/1.1\r\n\r\n", {200, 400}},
    };
    for (const auto &row : rows) {
        // Whole, and cut after 10 bytes.
        for (const int cut : {-1, 10}) {
            SCOPED_TRACE(std::string(row.name) + (cut < 0 ? ", whole" : ", in two pieces"));
            logs().clear();
            const auto client = connectedClient();
            ASSERT_TRUE(client);
            if (cut < 0) {
                client->sendRaw(row.request);
            } else {
                client->sendRaw(row.request.left(cut));
                passBytesOn();
                client->sendRaw(row.request.mid(cut));
            }
            for (int status : row.statuses) {
                const std::optional<HttpReply> reply = client->nextHttpResponse();
                ASSERT_TRUE(reply);
                EXPECT_EQ(reply->statusCode, status);
            }
            if (row.statuses.isEmpty()) {
                EXPECT_TRUE(client->expectHttpClose());
            }
            EXPECT_EQ(logs().countStartingWith(QtInfoMsg, closedLine), row.statuses.isEmpty() ? 1 : 0);
        }
    }
    EXPECT_TRUE(waitForWatchedSockets(0));
}

TEST_F(SocketTypeDetectionTest, SocketSilentBeforeTheDecisionIsClosedAfterTenSeconds)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("GET /api/v1/ev"); // may still become the event path
    ASSERT_TRUE(waitForWatchedSockets(1));
    // Timers fire within half a tick of their time: one tick short is too early.
    m_clock.advance(SocketTypeDetector::silenceTimeoutMillis - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_TRUE(client->isConnected());
    m_clock.advance(GreenTimerContext::kTickMillis);
    EXPECT_TRUE(client->expectHttpClose());
    EXPECT_TRUE(waitForWatchedSockets(0));
}

TEST_F(SocketTypeDetectionTest, SocketThatDisconnectsBeforeTheDecisionIsReleased)
{
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->sendRaw("GET /api/v1/");
    ASSERT_TRUE(waitForWatchedSockets(1));
    client->disconnectFromServer();
    EXPECT_TRUE(waitForWatchedSockets(0));
}

} // namespace
