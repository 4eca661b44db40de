#include "HttpFixture.h"
#include "WebFaceLimits.h"

#include "impl/SocketTypeDetector.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

namespace {

using halvex_test_client::HttpReply;
using http_request_processor_impl::SocketTypeDetector;
using test_support::waitUntil;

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
        QList<int> statuses;
        // The HTTP server never sees the request: the WebSocket library
        // answers a good upgrade (and closes a bad one unanswered), and the
        // connection ends, as without a session cookie the WebSocket is
        // closed at once.
        bool isWebSocketSide;
    } rows[] {
            {"upgrade to the event path",
             "GET /api/v1/events HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
             {101}, true},
            {"event path without upgrade headers", "GET /api/v1/events HTTP/1.1\r\n\r\n", {}, true},
            {"query after the event path", "GET /api/v1/events?token=1 HTTP/1.1\r\n\r\n", {400}, false},
            {"longer path", "GET /api/v1/eventsX HTTP/1.1\r\n\r\n", {400}, false},
            {"path in other letter case", "GET /api/v1/Events HTTP/1.1\r\n\r\n", {400}, false},
            {"POST to the event path", "POST /api/v1/events HTTP/1.1\r\nContent-Length: 0\r\n\r\n", {400},
             false},
            {"18-byte HTTP/1.0 request", "GET / HTTP/1.0\r\n\r\n", {200}, false},
            {"event path later on a kept connection",
             "GET /styles.css HTTP/1.1\r\n\r\nGET /api/v1/events HTTP/1.1\r\n\r\n", {200, 400}, false},
    };
    for (const auto &row : rows) {
        // Whole, and cut after 10 bytes.
        for (const int cut : {-1, 10}) {
            SCOPED_TRACE(std::string(row.name) + (cut < 0 ? ", whole" : ", in two pieces"));
            const qsizetype requestsBefore = m_requests.size();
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
            if (row.isWebSocketSide) {
                EXPECT_TRUE(client->waitForDisconnected());
            }
            EXPECT_EQ(m_requests.size() - requestsBefore, row.isWebSocketSide ? 0 : row.statuses.size());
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
    m_clock.advance(WebFaceLimits::eventPathTimeoutMillis - GreenTimerContext::kTickMillis);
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
