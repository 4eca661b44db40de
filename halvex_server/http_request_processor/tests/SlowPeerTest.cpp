#include "HttpFixture.h"
#include "WebFaceLimits.h"

#include "impl/HttpRequestProcessorImpl.h"

#include "HalvexServerSettings.h"

#include "HttpServer.h"
#include "HttpServerLimits.h"
#include "MemoryBudget.h"
#include "TlsServerSocket.h"

#include "prime/GreenTimerContext.h"
#include "test_support/WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <sys/socket.h>

namespace {

using halvex_test_client::HttpReply;
using halvex_test_client::TestClient;
using http_request_processor_impl::HttpRequestProcessorImpl;
using test_support::waitUntil;

constexpr qint64 kibibyte = 1024;

// Peers that are slow on purpose, and peers that take more memory than
// their share. Their bodies go to a path under the API that no route
// serves: read whole for an authenticated caller, and answered 400.
class SlowPeerTest : public HttpFixture
{
protected:
    static constexpr qint64 budgetBytes = 4 * mebibyte;

    void SetUp() override
    {
        HttpFixture::SetUp();
        m_bearer = createWebSession(createUser(QStringLiteral("bob"), QStringLiteral("b-secret")))
                       .toHex();
    }

    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        halvex_server_core::HalvexServerSettings settings = HttpFixture::serverSettings();
        settings.setWebMemoryBudgetBytes(budgetBytes);
        return settings;
    }

    QByteArray postHead(qint64 bodySize) const
    {
        return "POST /api/v1/notes HTTP/1.1\r\nAuthorization: Bearer " + m_bearer
            + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(bodySize)
            + "\r\n\r\n";
    }

    QByteArray post(const QByteArray &body) const { return postHead(body.size()) + body; }

    static QByteArray loginHead(qint64 bodySize)
    {
        return "POST /api/v1/login HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(bodySize) + "\r\n\r\n";
    }

    // bob's login on a connection of its own, answered without the clock
    // moving on.
    void expectLoginServed()
    {
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        const QByteArray login = R"({"password": "b-secret", "userName": "bob"})";
        client->sendRaw(loginHead(login.size()) + login);
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 200) << reply->body.constData();
        EXPECT_FALSE(QJsonDocument::fromJson(reply->body)
                         .object()
                         .value(QLatin1String("userSessionId"))
                         .toString()
                         .isEmpty());
    }

    // A small post on a connection of its own, answered without the clock
    // moving on.
    void expectSmallPostServed()
    {
        const auto client = connectedClient();
        ASSERT_TRUE(client);
        client->sendRaw(post("a small note"));
        const std::optional<HttpReply> reply = client->nextHttpResponse();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 400);
    }

    qsizetype postsRead() const
    {
        return std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [](const ReceivedRequest &r) { return r.method == HttpMethod::Post; });
    }

    QByteArray m_bearer;
};

// After its head a body kept in memory must be whole within 30 s and a
// second more per KiB of its length, and may never be silent for 30 s: a
// peer that keeps to 1 KiB/s is served, one that stops is answered 408 30 s
// after its last byte, whatever it sent before, and one that sends just
// often enough never to be silent is answered 408 once its length's time
// has run out.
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
        {"a burst, then silent", 2048, 1536, 0},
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
            if (row.intervalMillis > 0 || i == row.trickledKiB - 1)
                settle(50);
        }
        if (row.trickledKiB == row.bodyKiB) {
            const std::optional<HttpReply> reply = client->nextHttpResponse();
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->statusCode, 400);
            ASSERT_EQ(m_requests.size(), 1);
            EXPECT_EQ(m_requests.first().body.size(), row.bodyKiB * kibibyte);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return memoryBudget().used() >= row.trickledKiB * kibibyte; }));
        const qint64 lastPieceMillis = (row.trickledKiB - 1) * row.intervalMillis;
        const qint64 deadline = std::min(lastPieceMillis + rules.silenceMillis,
                                         rules.wholeWithinMillis(row.bodyKiB * kibibyte));
        expectAnswered408After(*client, deadline - lastPieceMillis);
        EXPECT_TRUE(m_requests.isEmpty());
        EXPECT_TRUE(waitUntil([&] { return memoryBudget().used() == 0; }));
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
    ASSERT_TRUE(client->waitUntilTheServerIsBackedUp());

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
// the second, a large holder by then, is paused with its bodies unread past
// its guaranteed share; a third, small request is still served. When the
// first goes, the second reads on.
TEST_F(SlowPeerTest, TwoGreedyPeersShareTheBudgetWhileAThirdIsServed)
{
    writePatternFile("web/big.js", 16 * mebibyte);
    startProcessor(tempPath() + "/web");
    const QByteArray body = patternBytes(0, mebibyte);
    const QByteArray greedy = "GET /big.js HTTP/1.1\r\n\r\n" + post(body) + post(body) + post(body);
    const qint64 share = memoryBudget().guaranteedShare();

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
    EXPECT_GT(memoryBudget().used(), 3 * mebibyte);
    EXPECT_LE(memoryBudget().used(), 3 * mebibyte + share);

    expectSmallPostServed();
    EXPECT_EQ(postsRead(), 4);
    EXPECT_GE(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("Memory budget of 4194304 bytes spent")),
              1);

    first.reset();
    ASSERT_TRUE(waitUntil([&] { return postsRead() == 7; }));
    EXPECT_EQ(memoryBudget().used(), 3 * mebibyte);
}

// A peer whose reading waits for memory and who then leaves gives its
// memory back within a second: its socket, paused, still sees it go, long
// before the silence of its body would end the wait.
TEST_F(SlowPeerTest, PausedReaderWhosePeerLeavesGivesItsMemoryBack)
{
    writePatternFile("web/big.js", 16 * mebibyte);
    startProcessor(tempPath() + "/web");
    const QByteArray body = patternBytes(0, mebibyte);
    const auto hoarder = connectedClient();
    ASSERT_TRUE(hoarder);
    hoarder->stopReading();
    hoarder->sendRaw("GET /big.js HTTP/1.1\r\n\r\n" + post(body) + post(body) + post(body));
    ASSERT_TRUE(waitUntil([&] { return memoryBudget().used() == 3 * mebibyte; }));

    auto paused = connectedClient();
    ASSERT_TRUE(paused);
    paused->sendRaw(post(body) + post(body));
    ASSERT_TRUE(waitUntil([&] { return memoryBudget().refusalCount() > 0; }));
    settle(200);
    ASSERT_GT(memoryBudget().used(), 3 * mebibyte);
    // With its bytes still on their way, only a reset reaches the server at
    // once: a goodbye would wait behind them.
    const linger reset {1, 0};
    ASSERT_EQ(::setsockopt(int(paused->socket().socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                           sizeof reset),
              0);
    paused.reset();
    settle(200);

    m_clock.advance(TlsServerSocket::pausedPeerCheckMillis + GreenTimerContext::kTickMillis);
    EXPECT_TRUE(waitUntil([&] { return memoryBudget().used() == 3 * mebibyte; }))
        << memoryBudget().used();
    EXPECT_EQ(postsRead(), 3);
}

// Login heads that declare the most a login may have (those declaring more
// are refused from the head) hold nothing until their bytes come, and even
// when every one of them sends all but the last byte, each is within the
// share the budget keeps for everyone: bob's login and a small post are
// answered at once, without a clock that moves.
TEST_F(SlowPeerTest, LoginHeadsHoldOnlyWhatTheySent)
{
    // Caps well above the heads, whatever the open-files limit.
    startProcessor(QString(), {1000, 100});
    const qint64 loginBound = WebFaceLimits::maxLoginBodySize;
    ASSERT_LE(loginBound, memoryBudget().guaranteedShare());
    // Together they would hold more than the budget.
    const int headCount = 70;
    ASSERT_GT(headCount * loginBound, budgetBytes);
    const struct
    {
        const char *name;
        qint64 sentBytes;
    } rows[] {
        {"heads alone", 0},
        {"all but the last byte", loginBound - 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        m_requests.clear();
        std::vector<std::unique_ptr<TestClient>> heads;
        for (int i = 0; i < headCount; ++i) {
            // Each from an address of its own: one address may hold no more
            // than an eighth of a cap before its logins.
            const QHostAddress from(QStringLiteral("127.0.1.%1").arg(i + 1));
            heads.push_back(connectedClient(from));
            ASSERT_TRUE(heads.back());
            heads.back()->sendRaw(loginHead(loginBound) + QByteArray(row.sentBytes, ' '));
        }
        ASSERT_TRUE(waitUntil([&] { return memoryBudget().used() >= headCount * row.sentBytes; }));
        settle(200);
        EXPECT_LE(memoryBudget().used(), row.sentBytes > 0 ? headCount * loginBound : 0);
        EXPECT_EQ(memoryBudget().refusalCount(), 0);

        expectLoginServed();
        expectSmallPostServed();
        heads.clear();
        EXPECT_TRUE(waitUntil([&] { return memoryBudget().used() == 0; }));
    }
}

} // namespace
