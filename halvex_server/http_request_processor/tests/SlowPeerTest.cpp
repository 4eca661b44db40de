#include "HttpFixture.h"

#include "HalvexServerSettings.h"

#include "HttpServer.h"
#include "HttpServerLimits.h"
#include "MemoryBudget.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

#include <algorithm>

namespace {

using halvex_test_client::HttpReply;
using test_support::waitUntil;

constexpr qint64 kibibyte = 1024;

// A static path: POST bodies are read whole and answered 404.
QByteArray postHead(qint64 bodySize)
{
    return "POST /notes.html HTTP/1.1\r\nContent-Type: text/plain\r\nContent-Length: "
        + QByteArray::number(bodySize) + "\r\n\r\n";
}

QByteArray post(const QByteArray &body)
{
    return postHead(body.size()) + body;
}

// Peers that are slow on purpose, and peers that take more memory than
// their share.
class SlowPeerTest : public HttpFixture
{
protected:
    static constexpr qint64 budgetBytes = 4 * mebibyte;

    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = HttpFixture::serverSettings();
        settings.setWebMemoryBudgetBytes(budgetBytes);
        return settings;
    }

    qsizetype postsRead() const
    {
        return std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [](const ReceivedRequest &r) { return r.method == HttpMethod::Post; });
    }
};

// After its head a body kept in memory must be whole within 30 s and a
// second more per KiB of its length, and may never be silent for 30 s: a
// peer that keeps to 1 KiB/s is served, one that stops is answered 408 30 s
// after its last byte, and one that sends just often enough never to be
// silent is answered 408 once its length's time has run out.
TEST_F(SlowPeerTest, BodyThatFallsSilentOrBehindIsAnswered408)
{
    const ArrivalRules rules = HttpServerLimits().bodyArrival;
    const struct
    {
        const char *name;
        int bodyKiB;
        int trickledKiB;
        qint64 intervalMillis;
    } rows[] {
        {"trickled at the floor to its end", 45, 45, 1000},
        {"trickled at the floor, then silent", 45, 10, 1000},
        {"never silent, yet too slow", 8, 2, 20000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_requests.clear();
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(postHead(row.bodyKiB * kibibyte));
        // Each piece reaches the server before the clock moves on.
        for (int i = 0; i < row.trickledKiB; ++i) {
            if (i > 0)
                m_clock.advance(row.intervalMillis);
            client->sendRaw(QByteArray(kibibyte, 'k'));
            settle(50);
        }
        if (row.trickledKiB == row.bodyKiB) {
            const std::optional<HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->statusCode, 404);
            ASSERT_EQ(m_requests.size(), 1);
            EXPECT_EQ(m_requests.first().body.size(), row.bodyKiB * kibibyte);
            continue;
        }
        const qint64 lastPieceMillis = (row.trickledKiB - 1) * row.intervalMillis;
        const qint64 deadline = std::min(lastPieceMillis + rules.silenceMillis,
                                         rules.wholeWithinMillis(row.bodyKiB * kibibyte));
        expectAnswered408After(*client, deadline - lastPieceMillis);
        EXPECT_TRUE(m_requests.isEmpty());
    }
}

// Sixteen pipelined downloads to a peer that reads nothing: the answers
// back up, and a minute without a byte taken closes the connection. (The
// peer, reading nothing, cannot see the close itself.)
TEST_F(SlowPeerTest, PeerThatTakesNothingForAMinuteIsCutOff)
{
    writePatternFile("web/big.js", mebibyte);
    startProcessor(tempPath() + "/web");
    const auto client = connectedClient();
    ASSERT_TRUE(client);
    client->stopReading();
    QByteArray requests;
    for (int i = 0; i < 16; ++i)
        requests += "GET /big.js HTTP/1.1\r\n\r\n";
    client->sendRaw(requests);
    ASSERT_TRUE(waitUntil([&] { return m_requests.size() == 16; }));
    settle(300);

    const qint64 timeout = HttpServerLimits().writeStallTimeoutMillis;
    m_clock.advance(timeout - GreenTimerContext::kTickMillis);
    settle(150);
    EXPECT_TRUE(client->isConnected());
    m_clock.advance(GreenTimerContext::kTickMillis);
    EXPECT_TRUE(waitUntil([&] { return httpServer()->connectionCount() == 0; }));
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("HTTP peer has taken nothing")),
              1);
}

// Two peers pipeline 1 MiB bodies behind a download they never read, so
// the bodies stay held. The first takes the budget's shared three quarters;
// the second is paused with its bodies unread; a third, small request is
// still served. When the first goes, the second reads on.
TEST_F(SlowPeerTest, TwoGreedyPeersShareTheBudgetWhileAThirdIsServed)
{
    writePatternFile("web/big.js", 16 * mebibyte);
    startProcessor(tempPath() + "/web");
    const QByteArray body = patternBytes(0, mebibyte);
    const QByteArray greedy = "GET /big.js HTTP/1.1\r\n\r\n" + post(body) + post(body) + post(body);

    auto first = connectedClient();
    ASSERT_TRUE(first);
    first->stopReading();
    first->sendRaw(greedy);
    ASSERT_TRUE(waitUntil([&] { return memoryBudget().used() == 3 * mebibyte; }));
    const auto second = connectedClient();
    ASSERT_TRUE(second);
    second->stopReading();
    second->sendRaw(greedy);
    ASSERT_TRUE(waitUntil([&] { return memoryBudget().refusalCount() > 0; }));
    settle(200);
    EXPECT_EQ(postsRead(), 3);
    EXPECT_EQ(memoryBudget().used(), 3 * mebibyte);

    const auto third = connectedClient();
    ASSERT_TRUE(third);
    third->sendRaw(post("a small note"));
    const std::optional<HttpReply> reply = third->nextHttpResponse();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->statusCode, 404);
    EXPECT_EQ(postsRead(), 4);
    EXPECT_GE(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("Memory budget of 4194304 bytes spent")),
              1);

    first.reset();
    ASSERT_TRUE(waitUntil([&] { return postsRead() == 7; }));
    EXPECT_EQ(memoryBudget().used(), 3 * mebibyte);
}

} // namespace
