/*
 * End-to-end tests of the session requests a test client sends to a running server: pings before
 * and after login, binding a second connection to a session, the administrator-only health and
 * crash requests, stored read times, session settings and idle state, and listing and ending
 * sessions. SetUp creates one administrator, alice and bob, and a room shared by alice and bob.
 * Each test connects clients through handshakenClient or loggedInClient, sends a request and reads
 * the answer. It then checks the server's in-process state through m_server and m_engine. Each
 * parameterised suite takes one case struct per run and names the run by the struct's name field.
 */
#include "ProcessorFixture.h"

#include "HalvexServer.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"

#include "messages/connection/InitConnectionRequest.h"
#include "messages/connection/InitConnectionResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/server_administration/ServerHealthRequest.h"
#include "messages/server_administration/ServerHealthResponse.h"
#include "messages/server_administration/SimulateServerCrashRequest.h"
#include "messages/sessions/DeleteUserSessionRequest.h"
#include "messages/sessions/DeleteUserSessionResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"
#include "messages/sessions/SetIdleStateRequest.h"
#include "messages/sessions/SetIdleStateResponse.h"
#include "messages/sessions/SetUserSessionSettingsRequest.h"
#include "messages/sessions/SetUserSessionSettingsResponse.h"
#include "messages/sessions/UserSessionInfosRequest.h"
#include "messages/sessions/UserSessionInfosResponse.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsRequest.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsResponse.h"

#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "measurements/PingHistory.h"
#include "test_support/WaitUntil.h"
#include "prime/Clock.h"
#include "text_messages/TextMessage.h"

#include <QCoreApplication>
#include <limits>

using namespace client_server_protocol;
using halvex_server_core::UserSession;
using halvex_test_client::TestClient;
using test_support::waitUntil;
using persistent_data_entities::TextMessage;

namespace {

// The lowest read time the server stores, as the ReadTime cases expect: a sent time of 0 or -5 is
// stored as this value.
constexpr qint64 earliestReadUtcMillis = 1658610000000;

// Fixture whose SetUp gives every test the same four users and one room; the ids are kept so tests
// can query the pool and engine directly.
class SessionRequestEndToEndTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        // The third argument true makes root the administrator that the health, crash and
        // session-ending permission checks rely on; alice and bob are created without it.
        m_adminId = createUser(QStringLiteral("root"), QStringLiteral("r-secret"), true);
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
        // Runs after all users and the room exist, so what their creation sets off has settled
        // before any test connects a client.
        settleDataSync();
    }

    // Returns null both when the user has no session and when it has more than one, so tests use
    // it to fetch the single session and also to check that a session has ended.
    UserSession *onlySessionOf(qint64 userId) const
    {
        const QList<UserSession *> sessions = m_server->userSessionPool()->userSessionsByUserId(userId);
        return sessions.size() == 1 ? sessions.first() : nullptr;
    }

    // Creates the message directly in the engine, bypassing the network: no parent (0), no
    // properties, created and last-modified both set to now; the id comes from nextTextMessageId
    // so callers can look the message up afterwards.
    qint64 postByEngine(qint64 authorId, const QString &text)
    {
        const qint64 now = Clock::current().utcMillis();
        const qint64 id = m_engine->textMessageEngine()->nextTextMessageId();
        m_engine->textMessageEngine()->createTextMessage(
                TextMessage(id, authorId, m_roomId, 0, persistent_data_entities::TextMessageType::Regular,
                            persistent_data_entities::TextMarkupType::TextPlain, text, {}, now, now));
        return id;
    }

    // Ids filled in by SetUp; 0 until then.
    qint64 m_adminId = 0;
    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_roomId = 0;
};

// A client that has only done the handshake has no session, so there is nowhere to record a round
// trip; the test checks only the echoed fields.
TEST_F(SessionRequestEndToEndTest, PingBeforeLoginIsAnsweredAndRecordsNothing)
{
    const auto client = handshakenClient();
    ASSERT_TRUE(client);
    // Request id 7, client timestamp 123456 and a round-trip time of 40; the response must echo
    // the first two and add the server's own timestamp.
    client->send(PingRequest(7, 123456, qint16(40)));
    const auto pong = client->expect<PingResponse>();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->requestId(), 7);
    EXPECT_EQ(pong->clientTimestampUtcInMillis(), 123456);
    EXPECT_GT(pong->serverTimestampUtcInMillis(), 0);
}

// All 70 pings go out before any answer is read, so the server handles them back to back on one
// session.
TEST_F(SessionRequestEndToEndTest, PingsOfALoggedInSessionKeepTheLast64RoundTrips)
{
    const auto client = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    ASSERT_TRUE(client);
    for (int i = 1; i <= 70; ++i)
        client->send(PingRequest(client->nextRequestId(), i, qint16(i)));
    for (int i = 1; i <= 70; ++i)
        ASSERT_TRUE(client->expectPassingOver<PingResponse>());
    UserSession *session = onlySessionOf(m_aliceId);
    ASSERT_TRUE(session);
    // The session keeps only the last 64 times, oldest first: of 70 reported, times 1 to 6 drop
    // out and 7 to 70 remain.
    QList<qint16> expected;
    for (int i = 7; i <= 70; ++i)
        expected.append(qint16(i));
    EXPECT_EQ(session->pingRoundTripTimes(), expected);
}

// One run of InitConnectionTest: whether the second connection sends the first one's real session
// id, and the status it must get back.
struct InitConnectionCase
{
    const char *name;
    bool isKnownSession;
    InitConnectionStatus status;
};

// Parameterised over InitConnectionCase; adds nothing to the fixture.
class InitConnectionTest : public SessionRequestEndToEndTest,
                           public testing::WithParamInterface<InitConnectionCase>
{
};

// A second connection takes over the first one's session only by its real id.
TEST_P(InitConnectionTest, BindsOnlyToALiveSession)
{
    const auto first = handshakenClient();
    ASSERT_TRUE(first);
    const auto login = first->login(QStringLiteral("alice"), QStringLiteral("a-secret"));
    ASSERT_TRUE(login);
    const auto second = handshakenClient();
    ASSERT_TRUE(second);
    // 32 bytes of 'x' name no session, which gives the unknown case.
    const QByteArray sessionId = GetParam().isKnownSession ? login->userSessionId() : QByteArray(32, 'x');
    second->send(InitConnectionRequest(second->nextRequestId(), sessionId));
    const auto answer = second->expectPassingOver<InitConnectionResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status(), GetParam().status);

    // Only a bound connection may ask what needs a login.
    second->send(SetIdleStateRequest(second->nextRequestId(), true));
    // A known id binds the connection to alice's session, so the login-only request is answered;
    // an unknown id leaves it unbound and the dispatch answers with an error event instead.
    if (GetParam().isKnownSession)
        EXPECT_TRUE(second->expectPassingOver<SetIdleStateResponse>());
    else
        EXPECT_TRUE(second->expectPassingOver<ServerErrorEvent>());
}

// Two runs: the real session id gives Ok, an id naming no session gives UserSessionNotFound.
INSTANTIATE_TEST_SUITE_P(
        Sessions, InitConnectionTest,
        testing::Values(InitConnectionCase{"Known", true, InitConnectionStatus::Ok},
                        InitConnectionCase{"Unknown", false, InitConnectionStatus::UserSessionNotFound}),
        [](const testing::TestParamInfo<InitConnectionCase> &info) { return info.param.name; });

// Both clients are logged in before any request, so the health counters see exactly their sessions
// and connections.
TEST_F(SessionRequestEndToEndTest, HealthAndCrashSimulationAreForAdministratorsOnly)
{
    const auto admin = loggedInClient(QStringLiteral("root"), QStringLiteral("r-secret"));
    const auto alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    ASSERT_TRUE(admin && alice);

    admin->send(ServerHealthRequest(admin->nextRequestId()));
    const auto health = admin->expectPassingOver<ServerHealthResponse>();
    ASSERT_TRUE(health);
    // The server is expected to accept exactly protocol version 21, as both its minimum and its
    // maximum.
    EXPECT_EQ(health->halvexServerMinProtocolVersion(), 21);
    EXPECT_EQ(health->halvexServerMaxProtocolVersion(), 21);
    // One session and one TCP connection each for root and alice gives 2 and 2.
    EXPECT_EQ(health->numberOfUserSessions(), 2);
    EXPECT_EQ(health->numberOfTcpConnections(), 2);
    EXPECT_GE(health->halvexServerUptimeInMillis(), 0);
    EXPECT_FALSE(health->halvexServerHealth().isNull());

    // A crash of an unknown kind is no crash: the server answers and goes on.
    // Clients never decode this response; its frame is what shows.
    admin->send(SimulateServerCrashRequest(admin->nextRequestId(), qint8(7)));
    // Reads the raw frame rather than a decoded message, since only the frame's arrival is
    // checked.
    EXPECT_FALSE(admin->nextFramePayload().isEmpty());
    // A second health request answered after the simulated crash shows the server kept running.
    admin->send(ServerHealthRequest(admin->nextRequestId()));
    EXPECT_TRUE(admin->expectPassingOver<ServerHealthResponse>());

    // alice is not an administrator, so the same request yields a ServerErrorEvent instead of a
    // response.
    alice->send(ServerHealthRequest(alice->nextRequestId()));
    const auto refused = alice->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->explanation().startsWith("Permission denied"));
}

// One run of ReadTimeTest: which of the two posted messages get read times, and what each should
// end up storing for bob.
struct ReadTimeCase
{
    const char *name;
    // Each index picks a posted message, and repeats are allowed; readTimestamps runs parallel to
    // these indexes and may be empty.
    QList<int> messageIndexes;   // into the two posted messages
    QList<qint64> readTimestamps;
    // Expected read time per posted message: -1 unread, 0 now, else as given.
    QList<qint64> expected;
};

class ReadTimeTest : public SessionRequestEndToEndTest, public testing::WithParamInterface<ReadTimeCase>
{
};

// Both messages are posted by alice through the engine, so bob's read times are the only ones set
// by this request.
TEST_P(ReadTimeTest, StoresTheBoundedReadTimes)
{
    const ReadTimeCase &c = GetParam();
    const QList<qint64> posted{postByEngine(m_aliceId, QStringLiteral("one")),
                               postByEngine(m_aliceId, QStringLiteral("two"))};
    // Lets the posts settle before bob logs in, so his client does not meet their events while
    // waiting for the answer.
    settleDataSync();
    const auto bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(bob);
    QList<qint64> ids;
    for (int index : c.messageIndexes)
        ids.append(posted.at(index));
    // before and after bracket the request, so a read time the server set to now must lie between
    // them.
    const qint64 before = Clock::current().utcMillis();
    bob->send(SetTextMessagesReadTimestampsRequest(bob->nextRequestId(), ids, c.readTimestamps));
    const auto answer = bob->expectPassingOver<SetTextMessagesReadTimestampsResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
    const qint64 after = Clock::current().utcMillis();
    // Checks every posted message, including those the request never named, which must gain no
    // entry for bob.
    for (int i = 0; i < posted.size(); ++i) {
        const TextMessage stored = m_engine->textMessageEngine()->findTextMessageByTextMessageId(posted.at(i));
        const QMap<qint64, qint64> readers = stored.properties().textMessageReadTimestamps();
        if (c.expected.at(i) == -1) {
            EXPECT_FALSE(readers.contains(m_bobId)) << i;
        } else if (c.expected.at(i) == 0) {
            EXPECT_GE(readers.value(m_bobId), before) << i;
            EXPECT_LE(readers.value(m_bobId), after) << i;
        } else {
            EXPECT_EQ(readers.value(m_bobId), c.expected.at(i)) << i;
        }
    }
}

// 1000 ms above the lowest stored time, so a read time of this value is kept exactly.
constexpr qint64 someTime = earliestReadUtcMillis + 1000;
// The largest qint64, far beyond now, so the server replaces it with the current time.
constexpr qint64 future = std::numeric_limits<qint64>::max();

// Traces: AsGiven stores both times unchanged; FutureBecomesNow sets message 0 to now and leaves
// message 1 without an entry; PastIsRaisedToTheEarliest turns 0 and -5 into the earliest time;
// LaterEntryWins names message 0 twice and stores someTime + 7, which is both the second entry and
// the larger time; WithoutTimesAllAreNow sends no times, so both messages are set to now.
INSTANTIATE_TEST_SUITE_P(
        Times, ReadTimeTest,
        testing::Values(
                ReadTimeCase{"AsGiven", {0, 1}, {someTime, someTime + 1}, {someTime, someTime + 1}},
                ReadTimeCase{"FutureBecomesNow", {0}, {future}, {0, -1}},
                ReadTimeCase{"PastIsRaisedToTheEarliest", {0, 1}, {0, -5}, {earliestReadUtcMillis, earliestReadUtcMillis}},
                ReadTimeCase{"LaterEntryWins", {0, 0}, {someTime, someTime + 7}, {someTime + 7, -1}},
                ReadTimeCase{"WithoutTimesAllAreNow", {0, 1}, {}, {0, 0}}),
        [](const testing::TestParamInfo<ReadTimeCase> &info) { return info.param.name; });

// The signal counters show how often the session actually changed, while the answers only show
// that each request was handled.
TEST_F(SessionRequestEndToEndTest, SessionSettingsAndIdleStateChangeTheSessionOnce)
{
    const auto client = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    ASSERT_TRUE(client);
    UserSession *session = onlySessionOf(m_aliceId);
    ASSERT_TRUE(session);
    int settingsChanged = 0;
    int idleChanged = 0;
    // The lambdas capture the local counters by reference; they are only read while the session
    // still exists within this test.
    QObject::connect(session, &UserSession::userSessionSettingsChanged, [&] { ++settingsChanged; });
    QObject::connect(session, &UserSession::idleStateChanged, [&] { ++idleChanged; });
    // Settings whose screen-sharing echo is enabled, as the final check reads; the same value is
    // sent twice.
    const persistent_data_entities::UserSessionSettings echo(false, true, false);
    // Two rounds of identical requests: the first changes the session, and the second must be
    // answered without emitting a signal again.
    for (int i = 0; i < 2; ++i) {
        client->send(SetUserSessionSettingsRequest(client->nextRequestId(), echo));
        ASSERT_TRUE(client->expectPassingOver<SetUserSessionSettingsResponse>());
        client->send(SetIdleStateRequest(client->nextRequestId(), true));
        ASSERT_TRUE(client->expectPassingOver<SetIdleStateResponse>());
    }
    EXPECT_EQ(settingsChanged, 1);
    EXPECT_EQ(idleChanged, 1);
    EXPECT_TRUE(session->userSessionSettings().isScreenSharingEchoEnabled());
    EXPECT_TRUE(session->isIdleState());
}

// alice logs in on two connections, so her own list must hold two session infos.
TEST_F(SessionRequestEndToEndTest, SessionListsAreForTheUserHimselfOrAnAdministrator)
{
    const auto alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    const auto aliceElsewhere = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    const auto bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(alice && aliceElsewhere && bob);

    alice->send(UserSessionInfosRequest(alice->nextRequestId(), m_aliceId));
    const auto own = alice->expectPassingOver<UserSessionInfosResponse>();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->userId(), m_aliceId);
    EXPECT_EQ(own->userSessionInfos().size(), 2);

    // bob is neither alice nor an administrator, so asking for her sessions gets a
    // ServerErrorEvent with this exact text.
    bob->send(UserSessionInfosRequest(bob->nextRequestId(), m_aliceId));
    const auto refused = bob->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->explanation(), "Permission denied.");
}

// One run of SessionEndTest: who asks to end a session, whether the hash is bob's, the error code
// of the answer, and whether bob's session must be gone.
struct SessionEndCase
{
    const char *name;
    const char *requester;
    // The hash of bob's only session, or 20 bytes of value 1 that match none.
    bool isBobsSession;  // else a hash that names no session
    ResponseErrorCode answer;
    bool isBobsSessionEnded;
};

class SessionEndTest : public SessionRequestEndToEndTest,
                       public testing::WithParamInterface<SessionEndCase>
{
};

TEST_P(SessionEndTest, EndsOnlyOwnSessionsUnlessAdministrator)
{
    const SessionEndCase &c = GetParam();
    const auto bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    const QString requesterName = QString::fromLatin1(c.requester);
    // When bob himself asks, his own client sends the request and no second login happens;
    // otherwise root or alice logs in with the matching password.
    const auto requester = requesterName == QLatin1String("bob")
            ? nullptr
            : loggedInClient(requesterName, requesterName == QLatin1String("root")
                                                    ? QStringLiteral("r-secret")
                                                    : QStringLiteral("a-secret"));
    TestClient *sender = requester ? requester.get() : bob.get();
    ASSERT_TRUE(bob && sender);
    UserSession *bobsSession = onlySessionOf(m_bobId);
    ASSERT_TRUE(bobsSession);
    // Sessions are named by the hash of their id, not by the id itself.
    const QByteArray hash = c.isBobsSession ? bobsSession->userSessionIdHash() : QByteArray(20, '\1');

    sender->send(DeleteUserSessionRequest(sender->nextRequestId(), hash));
    const auto answer = sender->expectPassingOver<DeleteUserSessionResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), c.answer) << qPrintable(answer->error().errorText());
    // A refusal is answered inside the response with this text, not with a separate
    // ServerErrorEvent.
    if (c.answer == ResponseErrorCode::CommonError) {
        EXPECT_EQ(answer->error().errorText(), "Permission denied.");
    }
    // Runs pending events and then deferred deletions, so a session whose end has been scheduled
    // is gone from the pool before the check.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(onlySessionOf(m_bobId) == nullptr, c.isBobsSessionEnded);
}

// Own and Administrator end bob's session; Other (alice) is refused and it stays; Unknown answers
// NoError, yet nothing ends because the hash matches no session.
INSTANTIATE_TEST_SUITE_P(
        Requesters, SessionEndTest,
        testing::Values(SessionEndCase{"Own", "bob", true, ResponseErrorCode::NoError, true},
                        SessionEndCase{"Administrator", "root", true, ResponseErrorCode::NoError, true},
                        SessionEndCase{"Other", "alice", true, ResponseErrorCode::CommonError, false},
                        SessionEndCase{"Unknown", "alice", false, ResponseErrorCode::NoError, false}),
        [](const testing::TestParamInfo<SessionEndCase> &info) { return info.param.name; });

// Ending one's own session answers like any request, and the answer waits
// for the storage's commit like any other. The session, and with it the
// connection, may end only after the answer has left: here the commit comes
// after the deferred deletions of the turn have run.
struct OwnSessionEndCase
{
    // Name of the run, used as the test name.
    const char *name;
    // Sends the request that ends the client's own session; the hash is ignored by the logout
    // case.
    std::function<void(TestClient &client, const QByteArray &ownHash)> send;
    // Reads the matching response and reports whether it arrived.
    std::function<bool(TestClient &client)> expectAnswer;
};

class OwnSessionEndTest : public SessionRequestEndToEndTest,
                          public testing::WithParamInterface<OwnSessionEndCase>
{
};

// The gate holds outgoing messages while committed is false, which stands for a storage commit
// that has not finished yet.
TEST_P(OwnSessionEndTest, AnswersBeforeTheConnectionCloses)
{
    const auto bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(bob);
    UserSession *session = onlySessionOf(m_bobId);
    ASSERT_TRUE(session);
    tcp_connection::OutgoingMessageGate *gate = m_server->tcpConnectionPool()->outgoingMessageGate();
    bool committed = false;
    gate->setHoldCondition([&committed] { return !committed; });

    GetParam().send(*bob, session->userSessionIdHash());
    // The answer, and the session's end behind it.
    ASSERT_TRUE(waitUntil([gate] { return gate->heldCount() >= 2; }));
    // Deferred deletions run while the answer is still held; if the session or its connection went
    // away here, the answer could never reach bob, and the check below would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The commit now completes; release lets the held messages go out.
    committed = true;
    gate->release();

    // The answer must arrive even though the session ended behind it.
    EXPECT_TRUE(GetParam().expectAnswer(*bob));
    // The session must still end once the answer has left.
    ASSERT_TRUE(waitUntil([this] { return onlySessionOf(m_bobId) == nullptr; }));
}

// The two ways of ending one's own session: a logout, which needs no hash, and a delete request
// naming the session's own hash.
INSTANTIATE_TEST_SUITE_P(
        Requests, OwnSessionEndTest,
        testing::Values(
                OwnSessionEndCase{"Logout",
                                  [](TestClient &client, const QByteArray &) {
                                      client.send(LogoutRequest(client.nextRequestId()));
                                  },
                                  [](TestClient &client) {
                                      return client.expectPassingOver<LogoutResponse>() != nullptr;
                                  }},
                OwnSessionEndCase{"DeleteOwnSession",
                                  [](TestClient &client, const QByteArray &ownHash) {
                                      client.send(DeleteUserSessionRequest(client.nextRequestId(), ownHash));
                                  },
                                  [](TestClient &client) {
                                      return client.expectPassingOver<DeleteUserSessionResponse>() != nullptr;
                                  }}),
        [](const testing::TestParamInfo<OwnSessionEndCase> &info) { return info.param.name; });

} // namespace
