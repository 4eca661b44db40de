/*
 * Tests the server's bounds on connections that have not logged in yet: at most perSource from one
 * source and total across all. The fixture lowers those limits through serverSettings, creates the
 * user bob, and opens raw TCP sockets, TLS clients, binary logins, Web logins and WebSocket
 * upgrades from chosen 127.0.0.x addresses. It then reads the admission counters. The tests cover
 * refusal at a source's bound, eviction of the longest-waiting connection at the total,
 * authenticated connections counting nowhere, every way of ending a connection returning its slot,
 * and default limits derived from the open-files limit.
 */
#include "HttpFixture.h"
#include "PortAdmissionLimits.h"

#include "PortAdmission.h"
#include "TcpSocketReceiver.h"
#include "impl/HttpRequestProcessorImpl.h"

#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"

#include "OpenFilesLimit.h"

#include "test_support/WaitUntil.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <functional>
#include <vector>

namespace {

using halvex_server_core::PortAdmission;
using halvex_server_core::PortAdmissionLimits;
using halvex_test_client::HttpReply;
using halvex_test_client::TestClient;
using test_support::waitUntil;
using namespace client_server_protocol;

// bob's password. SetUp creates him with it, and both the binary and the Web logins send it.
constexpr const char *password = "Zq-Trellis-9";

QByteArray webLoginRequest()
{
    // Compact JSON, so the Content-Length computed below matches the body exactly.
    const QByteArray body = QJsonDocument(QJsonObject {{"userName", "bob"}, {"password", password}})
                                    .toJson(QJsonDocument::Compact);
    // keep-alive keeps the connection open after the answer, so tests can send further requests on
    // it.
    return "POST /api/v1/login HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\n"
           "Content-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray statusRequest(const QByteArray &authorization)
{
    // An empty authorization leaves the header out. Tests expect such an anonymous status request
    // to be answered 400.
    return "GET /api/v1/status HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\n"
            + (authorization.isEmpty() ? QByteArray() : "Authorization: " + authorization + "\r\n")
            + "\r\n";
}

QByteArray upgradeRequest(const QByteArray &userSessionId)
{
    // The session id travels hex-encoded in the cookie. Without an id there is no cookie, and the
    // upgrade is refused.
    return "GET /api/v1/events HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
            + (userSessionId.isEmpty() ? QByteArray()
                                       : "Cookie: HalvexUserSessionId=" + userSessionId.toHex() + "\r\n")
            + "\r\n";
}

// The server of the application with small bounds on the connections that
// have not logged in; clients leave from 127.0.0.x addresses of their own,
// each standing for one source.
class PortAdmissionTest : public HttpFixture
{
protected:
    // With 2 per source and 5 in total, a third waiting connection from one address is refused,
    // while five addresses can each hold one waiting connection.
    static constexpr int perSource = 2;
    static constexpr int total = 5;
    // Past every deadline of a peer that has not logged in, on any face: a
    // self-registration's five minutes are the longest.
    static constexpr qint64 pastEveryDeadlineMillis = 5 * 60 * 1000 + 1000;

    halvex_server_core::HalvexServerSettings serverSettings() override
    {
        // Starts from the base settings and changes only the admission limits.
        halvex_server_core::HalvexServerSettings settings = HttpFixture::serverSettings();
        PortAdmissionLimits limits;
        limits.maxPerSource = perSource;
        limits.maxTotal = total;
        settings.setPortAdmissionLimits(limits);
        return settings;
    }

    void SetUp() override
    {
        HttpFixture::SetUp();
        // Kept for createWebSession, which needs bob's user id.
        m_bobId = createUser(QStringLiteral("bob"), QLatin1String(password));
    }

    PortAdmission &admission() const { return *m_server->portAdmission(); }
    int waitingFrom(const char *address) const
    {
        // Counts only that address's connections that have not logged in.
        return admission().unauthenticatedCountOf(QHostAddress(QLatin1String(address)));
    }

    std::unique_ptr<TestClient> clientFrom(const char *address)
    {
        return connectedClient(QHostAddress(QLatin1String(address)));
    }

    std::unique_ptr<TestClient> loggedInFrom(const char *address)
    {
        auto client = clientFrom(address);
        if (!client || !client->handshake())
            return nullptr;
        const auto login = client->login(QStringLiteral("bob"), QLatin1String(password));
        // A missing response and a non-Success status both fail the test and give nullptr.
        if (!login || login->status() != LoginResponseStatus::Success) {
            ADD_FAILURE() << "bob's login failed from " << address;
            return nullptr;
        }
        return client;
    }

    // Asks over the client's connection; the answer's status, 0 for none.
    static int httpStatus(TestClient &client, const QByteArray &request, QByteArray *body = nullptr)
    {
        client.sendRaw(request);
        const std::optional<HttpReply> reply = client.nextHttpResponse();
        // The body is only filled when a reply came.
        if (body && reply)
            *body = reply->body;
        return reply ? reply->statusCode : 0;
    }

    // The session id of a Web login over the client's connection.
    static QByteArray webLogin(TestClient &client)
    {
        QByteArray body;
        // Any status other than 200 gives an empty id, which callers assert against.
        if (httpStatus(client, webLoginRequest(), &body) != 200)
            return {};
        // The reply holds the id as hex text. It is decoded to raw bytes, which upgradeRequest and
        // the Bearer header encode again with toHex.
        return QByteArray::fromHex(QJsonDocument::fromJson(body)
                                           .object()
                                           .value(QLatin1String("userSessionId"))
                                           .toString()
                                           .toLatin1());
    }

    // A TCP connection from the address that never starts its TLS
    // handshake, once the server has taken it in (or closed it).
    std::unique_ptr<QTcpSocket> rawFrom(const char *address)
    {
        auto socket = std::make_unique<QTcpSocket>();
        // The counts are read before connecting. A rise in either shows the server has dealt with
        // the connection, whether it admitted or refused it.
        const int before = waitingFrom(address);
        const qint64 refusedBefore = admission().refusedCount();
        // A failed bind only adds a failure, and the socket then connects from a default address.
        if (!socket->bind(QHostAddress(QLatin1String(address))))
            ADD_FAILURE() << "Cannot bind to " << address;
        socket->connectToHost(QHostAddress::LocalHost, port());
        if (!waitUntil([&] {
                return waitingFrom(address) > before || admission().refusedCount() > refusedBefore;
            }))
            ADD_FAILURE() << "The server did not take the connection from " << address;
        // The socket is returned even when the wait failed, so callers can still check its state.
        return socket;
    }

    static bool isClosed(QTcpSocket &socket)
    {
        // True once the socket is unconnected within waitUntil's time.
        return waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }

    // The server closes the client's connection once the clock has moved on
    // by millis.
    bool isClosedAfter(TestClient &client, qint64 millis)
    {
        // Moving the manual clock fires the server's deadlines, while waitForDisconnected waits in
        // real time for the close.
        m_clock.advance(millis);
        return client.waitForDisconnected();
    }

    qint64 m_bobId = -1;
};

// A source at its bound is refused on every face, at once; other sources
// log in, authenticate and open WebSockets meanwhile.
TEST_F(PortAdmissionTest, OneSourceAtItsBoundWhileAnotherLogsIn)
{
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < perSource; ++i)
        flood.push_back(rawFrom("127.0.0.2"));
    EXPECT_EQ(waitingFrom("127.0.0.2"), perSource);

    // A third connection from the same source; rawFrom returns once refusedCount has risen.
    const auto refusedRaw = rawFrom("127.0.0.2");
    EXPECT_TRUE(isClosed(*refusedRaw));
    // The TLS client is refused too, before any encryption, so refusedCount is 2: one raw, one
    // TLS.
    TestClient refusedTls;
    ASSERT_TRUE(refusedTls.bindLocalAddress(QHostAddress("127.0.0.2")));
    refusedTls.startConnecting(port());
    EXPECT_TRUE(refusedTls.waitForDisconnected());
    EXPECT_FALSE(refusedTls.isEncrypted());
    EXPECT_EQ(admission().refusedCount(), 2);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Connection from 127.0.0.2 refused"), 2);

    // A different source. Each of the three connections logs in or upgrades before the next is
    // opened, so at most one of them waits at a time.
    const auto desktop = loggedInFrom("127.0.0.3");
    ASSERT_TRUE(desktop);
    const auto web = clientFrom("127.0.0.3");
    ASSERT_TRUE(web);
    const QByteArray userSessionId = webLogin(*web);
    ASSERT_FALSE(userSessionId.isEmpty());
    const auto events = clientFrom("127.0.0.3");
    ASSERT_TRUE(events);
    events->sendRaw(upgradeRequest(userSessionId));
    const std::optional<HttpReply> upgrade = events->nextHttpResponse();
    ASSERT_TRUE(upgrade);
    EXPECT_EQ(upgrade->statusCode, 101);

    EXPECT_TRUE(waitUntil([this] { return waitingFrom("127.0.0.3") == 0; }));
    EXPECT_EQ(waitingFrom("127.0.0.2"), perSource);
    // Refusing newcomers did not close the connections already held.
    for (const auto &socket : flood)
        EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
}

// At the total the connection that has waited longest to log in is closed
// for the newcomer, whatever face it is on and wherever it comes from; a
// newcomer that logs in leaves the room it took to the next.
TEST_F(PortAdmissionTest, OldestWaitingConnectionMakesRoomAtTheTotal)
{
    // Five waiting connections, each from its own address so no source bound applies, and each on
    // a different face. The order they are opened in is their age order.
    const auto tcpOnly = rawFrom("127.0.0.2");
    const auto handshaken = clientFrom("127.0.0.3");
    ASSERT_TRUE(handshaken);
    ASSERT_TRUE(handshaken->handshake());
    const auto anonymousHttp = clientFrom("127.0.0.4");
    ASSERT_TRUE(anonymousHttp);
    // The 400 answer does not end the connection, and it still counts as waiting.
    EXPECT_EQ(httpStatus(*anonymousHttp, statusRequest(QByteArray())), 400);
    const auto halfUpgrade = clientFrom("127.0.0.5");
    ASSERT_TRUE(halfUpgrade);
    halfUpgrade->sendRaw("GET /api/v1/events HTTP/1.1\r\nHost: h\r\n");
    const auto quiet = clientFrom("127.0.0.6");
    ASSERT_TRUE(quiet);
    ASSERT_EQ(admission().unauthenticatedCount(), total);

    const auto prompt = loggedInFrom("127.0.0.7");
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(isClosed(*tcpOnly));
    EXPECT_EQ(admission().unauthenticatedCount(), total - 1);

    // Each newcomer that stays quiet pushes the next oldest out, in order.
    std::vector<std::unique_ptr<TestClient>> newcomers;
    newcomers.push_back(clientFrom("127.0.0.8"));
    const struct
    {
        const char *address;
        TestClient *victim;
    } evictions[] {{"127.0.0.9", handshaken.get()},
                   {"127.0.0.10", anonymousHttp.get()},
                   {"127.0.0.11", halfUpgrade.get()}};
    for (const auto &eviction : evictions) {
        SCOPED_TRACE(eviction.address);
        newcomers.push_back(clientFrom(eviction.address));
        ASSERT_TRUE(newcomers.back());
        EXPECT_TRUE(eviction.victim->waitForDisconnected());
    }
    EXPECT_TRUE(quiet->isConnected());
    // Each evicted connection gave its slot back once, and only once.
    for (const char *victim : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"})
        EXPECT_EQ(waitingFrom(victim), 0) << victim;
    // quiet, .8, .9, .10 and .11 wait: 5. Four were evicted: the raw socket and the three victims
    // in the loop.
    EXPECT_EQ(admission().unauthenticatedCount(), total);
    EXPECT_EQ(admission().evictedCount(), 4);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "The connection from 127.0.0.2 that waited "
                                                     "longest to log in is closed"),
              1);

    // The logged-in client is still served after the evictions.
    prompt->send(PingRequest(prompt->nextRequestId(), 1, 0));
    EXPECT_TRUE(prompt->expectPassingOver<PingResponse>());
}

// Connections that logged in or authenticated count nowhere: one source
// holds many more of them than its bound, and its bound is still free.
TEST_F(PortAdmissionTest, AuthenticatedConnectionsAreNotCountedAgainstTheirSource)
{
    std::vector<std::unique_ptr<TestClient>> held;
    // perSource + 1 = 3 binary logins from one address. Each logs in before the next connects, so
    // the bound is never reached.
    for (int i = 0; i <= perSource; ++i)
        held.push_back(loggedInFrom("127.0.0.2"));
    // A session made straight in the pool. A 200 for the Bearer status request authenticates each
    // HTTP connection.
    const QByteArray userSessionId = createWebSession(m_bobId);
    for (int i = 0; i <= perSource; ++i) {
        held.push_back(clientFrom("127.0.0.2"));
        ASSERT_TRUE(held.back());
        EXPECT_EQ(httpStatus(*held.back(), statusRequest("Bearer " + userSessionId.toHex())), 200);
    }
    // A connection that authenticates by a Web login.
    held.push_back(clientFrom("127.0.0.2"));
    ASSERT_TRUE(held.back());
    EXPECT_FALSE(webLogin(*held.back()).isEmpty());
    // Three WebSocket upgrades carrying the session cookie.
    for (int i = 0; i <= perSource; ++i) {
        held.push_back(clientFrom("127.0.0.2"));
        ASSERT_TRUE(held.back());
        held.back()->sendRaw(upgradeRequest(userSessionId));
        const std::optional<HttpReply> upgrade = held.back()->nextHttpResponse();
        ASSERT_TRUE(upgrade);
        EXPECT_EQ(upgrade->statusCode, 101);
    }
    for (const auto &client : held)
        ASSERT_TRUE(client && client->isConnected());
    EXPECT_TRUE(waitUntil([this] { return waitingFrom("127.0.0.2") == 0; }));

    // Two raw connections fill the bound exactly with nothing refused, showing that the ten
    // authenticated ones took none of it.
    const auto first = rawFrom("127.0.0.2");
    const auto second = rawFrom("127.0.0.2");
    EXPECT_EQ(waitingFrom("127.0.0.2"), perSource);
    EXPECT_EQ(admission().refusedCount(), 0);
}

// Each road is taken more often than the bound, one connection after
// another: a slot that one of them kept would refuse the last.
TEST_F(PortAdmissionTest, EveryRoadThatEndsAConnectionGivesItsSlotBack)
{
    // One source throughout, so leaked slots add up: with perSource 2 and rounds 0 to 2, two
    // leaked slots would refuse the third round.
    const char *source = "127.0.0.2";
    const struct
    {
        const char *name;
        std::function<void()> road;
    } roads[] {
            {"peer leaves before its TLS handshake",
             [this, source] { rawFrom(source)->abort(); }},
            {"silent while sniffed",
             [this, source] {
                 // A TLS client that never sends is closed once its first-bytes deadline passes on
                 // the manual clock.
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 EXPECT_TRUE(isClosedAfter(*client, PortAdmissionLimits::firstBytesTimeoutMillis));
             }},
            {"binary peer leaves before login",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client && client->handshake());
                 client->disconnectFromServer();
             }},
            {"binary peer silent past its deadlines",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client && client->handshake());
                 // A binary peer that handshakes and then stays silent is closed after 301000 ms.
                 EXPECT_TRUE(isClosedAfter(*client, pastEveryDeadlineMillis));
             }},
            {"binary login, logout, leave",
             [this, source] {
                 const auto client = loggedInFrom(source);
                 ASSERT_TRUE(client);
                 // Logs out before leaving, so the slot is released after a session existed.
                 client->send(LogoutRequest(client->nextRequestId()));
                 EXPECT_TRUE(client->expectPassingOver<LogoutResponse>());
                 client->disconnectFromServer();
             }},
            {"HTTP peer leaves after an anonymous request",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 EXPECT_EQ(httpStatus(*client, statusRequest(QByteArray())), 400);
                 client->disconnectFromServer();
             }},
            {"HTTP kept alive until idle",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 // A keep-alive GET of the root page is served, and then the idle connection is
                 // closed by the server's deadlines.
                 EXPECT_EQ(httpStatus(*client, "GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"),
                           200);
                 EXPECT_TRUE(isClosedAfter(*client, pastEveryDeadlineMillis));
             }},
            {"Web login, logout, leave",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 const QByteArray userSessionId = webLogin(*client);
                 ASSERT_FALSE(userSessionId.isEmpty());
                 // Logs out with the same session by Bearer header before leaving.
                 EXPECT_EQ(httpStatus(*client,
                                      "POST /api/v1/logout HTTP/1.1\r\nHost: h\r\n"
                                      "Content-Length: 0\r\nAuthorization: Bearer "
                                              + userSessionId.toHex() + "\r\n\r\n"),
                           200);
                 client->disconnectFromServer();
             }},
            {"WebSocket refused for want of a session",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 // No cookie: any reply is accepted, and the server is expected to close the
                 // connection.
                 client->sendRaw(upgradeRequest(QByteArray()));
                 EXPECT_TRUE(client->nextHttpResponse());
                 EXPECT_TRUE(client->waitForDisconnected());

             }},
            {"WebSocket peer leaves in the middle of its upgrade",
             [this, source] {
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 client->sendRaw("GET /api/v1/events HTTP/1.1\r\nHost: h\r\n");
                 // Gives the server time to read the partial headers before the reset.
                 settle(100);
                 // abort resets the connection without an orderly close.
                 client->socket().abort();
             }},
            {"WebSocket of a session, closed by its peer",
             [this, source] {
                 // A fresh session for each round.
                 const QByteArray userSessionId = createWebSession(m_bobId);
                 const auto client = clientFrom(source);
                 ASSERT_TRUE(client);
                 client->sendRaw(upgradeRequest(userSessionId));
                 const std::optional<HttpReply> upgrade = client->nextHttpResponse();
                 ASSERT_TRUE(upgrade);
                 EXPECT_EQ(upgrade->statusCode, 101);
                 client->disconnectFromServer();
             }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        for (int round = 0; round <= perSource; ++round) {
            road.road();
            // Each round must give its slot back before the next starts. The ASSERT ends the test
            // at the first road that keeps one.
            ASSERT_TRUE(waitUntil([this, source] { return waitingFrom(source) == 0; }))
                    << "round " << round;
        }
    }
    // No road was refused across all rounds.
    EXPECT_EQ(admission().refusedCount(), 0);
}

// Unless set, the bound of a source follows the open-files limit and the
// caps of the Web faces, and the server says so when it starts.
class DefaultPortAdmissionTest : public HttpFixture
{
};

TEST_F(DefaultPortAdmissionTest, BoundsFollowTheOpenFilesLimitAndTheFaceCaps)
{
    // The process's soft open-files limit.
    const qint64 openFiles = OpenFilesLimit::current().soft;
    // The connection caps the processor implementation derives from that limit.
    const auto caps = http_request_processor_impl::HttpRequestProcessorImpl::connectionCapsFor(openFiles);
    // The expected limits are resolved against the smaller cap, for example 400 if HTTP allowed
    // 800 and WebSocket 400.
    EXPECT_EQ(m_server->portAdmission()->limits(),
              PortAdmissionLimits().resolved(openFiles, qMin(caps.http, caps.webSocket)));
    // At most an eighth of the HTTP cap, but never less than 1: a cap of 80 allows 10, and a cap
    // of 5 gives 0, raised to 1.
    EXPECT_LE(m_server->portAdmission()->limits().maxPerSource, qMax(1, caps.http / 8));
    // The server logs its bound exactly once at start.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "Connections not logged in yet: at most"), 1);
}

} // namespace
