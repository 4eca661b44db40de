/*
 * Tests the server's user sessions: id generation and hashing, delivery and hourly renewal of the
 * UDP crypt key, the order of teardown when the server is deleted, change signals, which sessions
 * outlive their last connection, expiry per client type, and lookups of sessions and connections
 * by user, room and audience. Each test builds on ServerTest, whose server, fake users, test clock
 * and TLS test clients it uses. Sessions are made through the pool and tied to a connection by
 * setting the session id on the server-side connection. Time moves only when the test clock is
 * advanced, so timers are driven by advance followed by settle or waitUntil.
 */
#include "ServerTest.h"

#include "PresenceStatusManager.h"
#include "TcpConnectionFinder.h"
#include "UserSession.h"
#include "UserSessionExpirer.h"
#include "UserSessionPool.h"

#include "TcpConnectionPool.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "messages/sessions/UserSessionIdHash.h"

#include "test_support/WaitUntil.h"

#include <QHash>
#include <QPointer>

#include <functional>

namespace {

using namespace halvex_server_core;
using persistent_data_entities::ClientType;
using persistent_data_entities::UserSessionSettings;
using tcp_connection::TcpConnection;
using tcp_connection::TcpConnectionList;
using halvex_test_client::TestClient;
using test_support::waitUntil;

// A day in milliseconds, 86,400,000; the LL keeps products such as 3650 * day (315,360,000,000) in
// 64 bits.
constexpr qint64 day = 24LL * 3600 * 1000;

class UserSessionTest : public ServerTest
{
protected:
    // Read through m_server on each call, so it follows the server that
    // ExpiryFollowsClientTypeAndLastTouchWithoutWrapping puts in place.
    UserSessionPool *pool() const { return m_server->userSessionPool(); }

    UserSession *createSession(qint64 userId, ClientType clientType,
                               const QString &clientDeviceToken = QString())
    {
        // Each call draws a fresh random id. Tests delete the returned session directly, and
        // deleting it also removes it from the pool.
        return pool()->createUserSession(userId, UserSession::generateUserSessionId(), clientType,
                                         clientDeviceToken, QString(), QByteArray(), false);
    }

    // A TLS client whose server-side connection is bound to the session.
    TcpConnection *bindClient(UserSession *session)
    {
        // Null when the TLS handshake did not complete; callers assert on the result.
        auto client = handshakenClient();
        if (!client)
            return nullptr;
        // The client is kept open here; dropping it from m_clients closes its connection, which
        // several tests use to end connections.
        m_clients.push_back(std::move(client));
        // Read right after the handshake, so it is the server side of the client just added.
        TcpConnection *connection = lastConnection();
        connection->setUserSessionId(session->userSessionId());
        return connection;
    }

    // Kept in binding order; PoolAndFinderAnswerWhoGetsAMessage erases by index and relies on that
    // order.
    std::vector<std::unique_ptr<TestClient>> m_clients;
};

TEST_F(UserSessionTest, IdsAreRandomAndNeverLogged)
{
    // The id is 32 bytes, and two calls give different ids.
    const QByteArray first = UserSession::generateUserSessionId();
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, UserSession::generateUserSessionId());

    UserSession *session = createSession(1, ClientType::Windows);
    EXPECT_EQ(session->userSessionIdHash(),
              client_server_protocol::userSessionIdHash(session->userSessionId()));
    // The hex form is taken before the session is deleted, so the destruction log can be searched
    // for it.
    const QString hex = QString::fromLatin1(session->userSessionId().toHex());
    delete session;
    // Without this assert the loop below would pass with no log lines at all.
    ASSERT_FALSE(logs().lines().isEmpty());
    for (const auto &line : logs().lines())
        EXPECT_FALSE(line.text.contains(hex));
}

TEST_F(UserSessionTest, UdpKeyComesOneTurnLaterToTheLatestConnectionAndIsRenewedHourly)
{
    // As at a login: the connections are bound before the session exists.
    const QByteArray id = UserSession::generateUserSessionId();
    // Two connections carry the id before the pool knows it, as at a login.
    for (int i = 0; i < 2; ++i) {
        m_clients.push_back(handshakenClient());
        ASSERT_TRUE(m_clients.back());
        lastConnection()->setUserSessionId(id);
    }
    // A phone keeps its session when the clock jump ends its connections.
    UserSession *session = pool()->createUserSession(1, id, ClientType::Android, "token",
                                                     QString(), QByteArray(), false);
    // The key is not set during createUserSession; it arrives on a later turn of the event loop.
    EXPECT_TRUE(session->udpCryptKey().isEmpty());
    // Both connections also hear of the session itself (session listings).
    const auto event
            = m_clients[1]->expectPassingOver<client_server_protocol::UdpCryptKeyChangedEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->udpCryptKey(), session->udpCryptKey());
    EXPECT_EQ(event->udpCryptKey().size(), 32);
    for (const auto &message : m_clients[0]->messagesWithin(100))
        EXPECT_NE(message->type(), client_server_protocol::NetworkMessageType::UdpCryptKeyChangedEvent);

    int renewals = 0;
    QObject::connect(pool(), &UserSessionPool::userSessionUdpCryptKeyChanged,
                     [&renewals] { ++renewals; });
    const QByteArray firstKey = session->udpCryptKey();
    // One second short of the renewal period nothing renews; the final 1000 ms crosses it and one
    // renewal follows.
    m_clock.advance(UserSession::udpCryptKeyRenewalMillis - 1000);
    settle(150);
    EXPECT_EQ(renewals, 0);
    m_clock.advance(1000);
    ASSERT_TRUE(waitUntil([&renewals] { return renewals == 1; }));
    EXPECT_NE(session->udpCryptKey(), firstKey);
}

// Each session keeps its own hour, however many there are and whichever end.
TEST_F(UserSessionTest, UdpKeysOfSeveralSessionsAreRenewedEachOnItsOwnHour)
{
    constexpr qint64 minute = 60 * 1000;
    QStringList renewed;
    // Keyed by pointer; a deleted session emits no renewal, so its stale entry is never looked up.
    QHash<const UserSession *, QString> names;
    QObject::connect(pool(), &UserSessionPool::userSessionUdpCryptKeyChanged,
                     [&](UserSession *session) { renewed.append(names.value(session)); });
    QPointer<UserSession> first = createSession(1, ClientType::Windows);
    names.insert(first, "first");
    settle(100);
    m_clock.advance(20 * minute);
    QPointer<UserSession> second = createSession(2, ClientType::Windows);
    names.insert(second, "second");
    QPointer<UserSession> third = createSession(3, ClientType::Windows);
    names.insert(third, "third");
    settle(100);
    // Every session's first key also emits the signal, hence three names before any hour passes.
    ASSERT_EQ(renewed, QStringList({"first", "second", "third"}));
    renewed.clear();

    const struct
    {
        const char *what;
        qint64 advance;
        std::function<void()> before;
        QStringList renewed;
    } steps[] = {
            {"a minute before the first hour", 39 * minute, [] {}, {}},
            {"the first session's hour", minute, [] {}, {"first"}},
            {"the later ones' hour, one of them gone", 20 * minute, [&] { delete second; },
             {"third"}},
            {"the first's second hour", 40 * minute, [] {}, {"first"}},
            {"the third's second hour, the first gone", 20 * minute, [&] { delete first; },
             {"third"}},
    };
    // Timeline from the first session's creation: 59 min nothing; 60 the first; 80 only the third,
    // the second deleted; 120 the first; 140 only the third, the first deleted.
    for (const auto &step : steps) {
        step.before();
        m_clock.advance(step.advance);
        settle(200);
        EXPECT_EQ(renewed, step.renewed) << step.what;
        renewed.clear();
    }
    EXPECT_TRUE(third);
}

// The server's listeners may be gone by then: the pool's teardown tells them
// nothing, while a session still tells its own listeners that it goes.
TEST_F(UserSessionTest, SessionsTornDownWithThePoolAnnounceNothingThroughIt)
{
    // Expected outcome: the pool is silent during teardown, while each of the two sessions still
    // signals its own listeners.
    int poolSignals = 0;
    int sessionSignals = 0;
    QObject::connect(pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed,
                     [&poolSignals] { ++poolSignals; });
    // One desktop and one phone with a device token, each bound to a live connection, so teardown
    // meets open connections.
    for (ClientType clientType : {ClientType::Windows, ClientType::Android}) {
        UserSession *session = createSession(1, clientType, "token");
        ASSERT_TRUE(bindClient(session));
        QObject::connect(session, &UserSession::isAboutToBeDestroyed,
                         [&sessionSignals] { ++sessionSignals; });
    }
    m_server.reset();
    EXPECT_EQ(poolSignals, 0);
    EXPECT_EQ(sessionSignals, 2);
}

// Deleting the server ends the sessions while their connections still
// exist, and the connections before the managers that watch them.
TEST_F(UserSessionTest, ServerGoesSessionsFirstThenConnectionsThenTheirWatchers)
{
    UserSession *session = createSession(1, ClientType::Windows);
    TcpConnection *connection = bindClient(session);
    ASSERT_TRUE(connection);
    // Turns null once the connection is destroyed, which the lambda below reads while the session
    // is going.
    const QPointer<TcpConnection> watchedConnection(connection);
    QStringList order;
    const auto record = [&order](QObject *object, const QString &name) {
        QObject::connect(object, &QObject::destroyed, [&order, name] { order << name; });
    };
    // A session goes when it says so: its own teardown then closes its
    // connections.
    bool wasConnectionThereWhenTheSessionWent = false;
    // The session is recorded by its own announcement rather than QObject::destroyed, so its
    // connections can still be checked.
    QObject::connect(session, &UserSession::isAboutToBeDestroyed, [&] {
        order << QStringLiteral("session");
        wasConnectionThereWhenTheSessionWent = !watchedConnection.isNull();
    });
    record(pool(), QStringLiteral("session pool"));
    record(connection, QStringLiteral("connection"));
    record(m_server->tcpConnectionPool(), QStringLiteral("connection pool"));
    record(m_server->presenceStatusManager(), QStringLiteral("presence status manager"));

    m_server.reset();
    // Five entries: the session, the session pool, the connection, the connection pool and the
    // presence status manager.
    ASSERT_EQ(order.size(), 5) << qPrintable(order.join(QStringLiteral(", ")));
    const auto before = [&order](const char *first, const char *second) {
        return order.indexOf(QLatin1String(first)) < order.indexOf(QLatin1String(second));
    };
    EXPECT_TRUE(before("session", "connection")) << qPrintable(order.join(QStringLiteral(", ")));
    EXPECT_TRUE(before("session pool", "connection pool"));
    EXPECT_TRUE(before("connection", "presence status manager"));
    EXPECT_TRUE(before("connection pool", "presence status manager"));
    EXPECT_TRUE(wasConnectionThereWhenTheSessionWent);
}

TEST_F(UserSessionTest, SettersAnnounceRealChangesOnly)
{
    UserSession *session = createSession(1, ClientType::iOS);
    int changes = 0;
    for (auto signal : {&UserSessionPool::userSessionIdleStateChanged,
                        &UserSessionPool::userSessionClientSettingsChanged,
                        &UserSessionPool::userSessionVoIpDeviceTokenChanged,
                        &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged,
                        &UserSessionPool::userSessionUserIntercomSummaryChanged})
        QObject::connect(pool(), signal, [&changes] { ++changes; });
    // Round one changes idle state, settings, VoIP token and encryption key, giving 4 signals; the
    // summary is set to its own value and stays silent. Round two repeats the values and adds
    // none.
    for (int twice = 0; twice < 2; ++twice) {
        session->setIdleState(true);
        session->setUserSessionSettings(UserSessionSettings(true, false, true));
        session->setVoIpDeviceToken("voip");
        session->setPushNotificationEncryptionKey("key");
        session->setUserIntercomSummary(session->userIntercomSummary());
    }
    EXPECT_EQ(changes, 4);
}

TEST_F(UserSessionTest, LastConnectionEndsSessionsExceptPhonesWithADeviceToken)
{
    const struct
    {
        ClientType clientType;
        const char *deviceToken;
        bool survives;
    } cases[] {
            {ClientType::Windows, "", false}, {ClientType::Web, "token", false},
            {ClientType::Unknown, "", false}, {ClientType::iOS, "", false},
            {ClientType::iOS, "token", true}, {ClientType::Android, "token", true},
    };
    // Only iOS or Android with a non-empty device token survive; a Web client with a token, or an
    // iOS one without, still ends.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.clientType.name().toStdString() + " " + c.deviceToken);
        QPointer<UserSession> session = createSession(7, c.clientType, c.deviceToken);
        // Settings and a ping time are set so that a surviving session can be seen to have them
        // cleared.
        session->setUserSessionSettings(UserSessionSettings(true, true, true));
        session->pingRoundTripTimes().append(12);
        int lastConnectionSignals = 0;
        const auto counter = QObject::connect(
                pool(), &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed,
                [&] { ++lastConnectionSignals; });
        ASSERT_TRUE(bindClient(session));
        ASSERT_TRUE(bindClient(session));

        // Dropping one of two connections must not count as the last.
        m_clients.pop_back();
        ASSERT_TRUE(waitUntil([this] { return connectionCount() == 1; }));
        EXPECT_EQ(lastConnectionSignals, 0);
        m_clients.clear();
        ASSERT_TRUE(waitUntil([this] { return connectionCount() == 0; }));
        // Lets the pool act on the last connection before the session is checked.
        settle(20);
        EXPECT_EQ(lastConnectionSignals, 1);
        EXPECT_EQ(!session.isNull(), c.survives);
        if (session) {
            EXPECT_TRUE(session->userSessionSettings().isNull());
            EXPECT_TRUE(session->pingRoundTripTimes().isEmpty());
            delete session;
        }
        // The counter lambda holds a reference to this iteration's local, so it is disconnected
        // before the local goes.
        QObject::disconnect(counter);
    }
}

TEST_F(UserSessionTest, DestroyingASessionClosesItsConnectionsAndUnindexesIt)
{
    // The user name feeds the destruction log line checked at the end.
    m_users.m_namesByUserId.insert(3, "carol");
    UserSession *session = createSession(3, ClientType::LinuxDesktop);
    ASSERT_TRUE(bindClient(session));
    const QByteArray id = session->userSessionId();
    const QByteArray hash = session->userSessionIdHash();
    bool foundWhileDying = false;
    QObject::connect(pool(), &UserSessionPool::userSessionIsAboutToBeDestroyed,
                     [&](UserSession *dying) {
                         // While the pool announces the destruction, the session is still indexed
                         // by both id and hash.
                         foundWhileDying = pool()->userSessionById(id) == dying
                                 && pool()->userSessionByIdHash(hash) == dying;
                     });
    delete session;
    EXPECT_TRUE(foundWhileDying);
    EXPECT_EQ(pool()->userSessionById(id), nullptr);
    EXPECT_EQ(pool()->userSessionByIdHash(hash), nullptr);
    EXPECT_EQ(pool()->userSessionCount(), 0);
    // Deleting the session also closed the client's connection.
    ASSERT_TRUE(m_clients.front()->waitForDisconnected());
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg,
                                       "UserSession destroyed for user \"carol\" (LinuxDesktop)"),
              1);
}

TEST_F(UserSessionTest, ExpiryFollowsClientTypeAndLastTouchWithoutWrapping)
{
    // A server with a 1800 s session timeout and a 30-day phone timeout replaces the fixture's.
    m_server.reset();
    m_server = std::make_unique<HalvexServer>(
            HalvexServerSettings(HostPort("127.0.0.1", 0), false, QString(), 1800, 30 * 24 * 3600),
            &m_users, &m_tlsOptions, nullptr);
    QPointer<UserSession> web = createSession(1, ClientType::Web);
    QPointer<UserSession> phone = createSession(1, ClientType::Android, "token");
    QPointer<UserSession> desktop = createSession(1, ClientType::MacOS);

    // Three steps of 1000 s, each under 1800 s and followed by a touch, keep the web session
    // alive; 1800 s from the last touch then ends it.
    for (int i = 0; i < 3; ++i) {
        m_clock.advance(1000 * 1000);
        web->userSessionExpirer()->touch();
    }
    EXPECT_EQ(web->userSessionExpirer()->lastAccessedByClientUtcMillis(), m_clock.utcMillis());
    settle(100);
    ASSERT_TRUE(web);
    m_clock.advance(1800 * 1000);
    ASSERT_TRUE(waitUntil([&web] { return web.isNull(); }));

    // Thirty days do not fit in 32 bits of milliseconds.
    m_clock.advance(29 * day);
    // The phone has now been idle about 29 days plus 4800 s, under 30 days; one more day passes
    // its timeout.
    settle(100);
    EXPECT_TRUE(phone);
    m_clock.advance(day);
    ASSERT_TRUE(waitUntil([&phone] { return phone.isNull(); }));

    // A desktop session has no timeout, so ten years leave it alive.
    m_clock.advance(3650 * day);
    settle(100);
    EXPECT_TRUE(desktop);
}

TEST(UserSessionTimeoutTest, InMillisecondsPerClientType)
{
    // Web takes the first seconds value, 1800 s = 1,800,000 ms; phones take the second,
    // 2,000,000,000 s = 2,000,000,000,000 ms, past 32 bits. Desktop types get -1, no expiry, and
    // so does a zero or negative setting.
    const HalvexServerSettings settings(HostPort(), false, QString(), 1800, 2'000'000'000);
    EXPECT_EQ(UserSessionExpirer::userSessionTimeoutInMillis(ClientType::Web, settings), 1'800'000);
    EXPECT_EQ(UserSessionExpirer::userSessionTimeoutInMillis(ClientType::iOS, settings),
              2'000'000'000'000LL);
    EXPECT_EQ(UserSessionExpirer::userSessionTimeoutInMillis(ClientType::Windows, settings), -1);
    const HalvexServerSettings zero(HostPort(), false, QString(), 0, -5);
    EXPECT_EQ(UserSessionExpirer::userSessionTimeoutInMillis(ClientType::Web, zero), -1);
    EXPECT_EQ(UserSessionExpirer::userSessionTimeoutInMillis(ClientType::Android, zero), -1);
}

TEST_F(UserSessionTest, PoolAndFinderAnswerWhoGetsAMessage)
{
    // Rooms 10 (users 1, 2) and 20 (users 2, 3); user 4 administrates alone.
    m_users.m_membersByRoomId = {{10, {1, 2}}, {20, {2, 3}}};
    m_users.m_administratorIds = {4};
    UserSession *alice = createSession(1, ClientType::Windows);
    UserSession *bobOld = createSession(2, ClientType::Windows);
    UserSession *bobNew = createSession(2, ClientType::MacOS);
    UserSession *carol = createSession(3, ClientType::Windows);
    UserSession *admin = createSession(4, ClientType::Windows);
    UserSession *unbound = createSession(5, ClientType::Windows);
    Q_UNUSED(unbound);

    TcpConnection *aliceConnection = bindClient(alice);
    TcpConnection *bobOldConnection = bindClient(bobOld);
    TcpConnection *bobNewFirst = bindClient(bobNew);
    TcpConnection *bobNewLatest = bindClient(bobNew);
    TcpConnection *carolConnection = bindClient(carol);
    TcpConnection *adminConnection = bindClient(admin);
    // Six connections: bobNew has two, and unbound has none.
    ASSERT_EQ(connectionCount(), 6);

    // Sessions of a user come newest first.
    EXPECT_EQ(pool()->userSessionsByUserId(2), (QList<UserSession *> {bobNew, bobOld}));
    // Duplicate user ids are not merged here: user 2's two sessions are counted twice.
    EXPECT_EQ(pool()->userSessionsByUserIds({2, 2}).size(), 4);
    // Rooms 10 and 20 hold users 1, 2 and 3; the administrator, user 4, is in no room and left
    // out.
    EXPECT_EQ(pool()->userSessionsByRoomIds({10, 20}),
              (QList<UserSession *> {alice, bobNew, bobOld, carol}));
    // The pool lists every connection of a session, latest first, whereas the finder below gives
    // only the latest.
    EXPECT_EQ(m_server->tcpConnectionPool()->connectionsByUserSessionId(bobNew->userSessionId()),
              (TcpConnectionList {bobNewLatest, bobNewFirst}));

    const TcpConnectionFinder finder(m_server.get());
    EXPECT_EQ(finder.byUserSessionId(bobNew->userSessionId()), TcpConnectionList {bobNewLatest});
    EXPECT_EQ(finder.ofUser(2), (TcpConnectionList {bobNewLatest, bobOldConnection}));
    // Duplicates are merged here, and order follows the first occurrence: user 3, then user 1.
    EXPECT_EQ(finder.ofUsers({3, 3, 1}), (TcpConnectionList {carolConnection, aliceConnection}));
    EXPECT_EQ(finder.ofRoomMembers(20),
              (TcpConnectionList {bobNewLatest, bobOldConnection, carolConnection}));
    // Room 10 is user 1's only room, so users 1 and 2 are reached, the user itself included.
    EXPECT_EQ(finder.ofUsersWithMutualRooms(1),
              (TcpConnectionList {aliceConnection, bobNewLatest, bobOldConnection}));
    // Members of room 20 (users 2 and 3) plus the administrator.
    EXPECT_EQ(finder.ofUsersToNotifyAbout(3),
              (TcpConnectionList {bobNewLatest, bobOldConnection, carolConnection, adminConnection}));
    EXPECT_EQ(finder.ofUsersToNotifyAbout(4), TcpConnectionList {adminConnection});
    // News of users 1 and 3 at once: who may see the same of them share an
    // audience; user 5, in no room, hears of neither.
    const QHash<TcpConnection *, QString> names {
            {aliceConnection, "alice"}, {bobNewLatest, "bobNew"}, {bobOldConnection, "bobOld"},
            {carolConnection, "carol"}, {adminConnection, "admin"}};
    QStringList audiences;
    // About user 1, room 10 and the administrator reach users 1, 2 and 4; about user 3, room 20
    // and the administrator reach users 2, 3 and 4. Connections hearing of both share one
    // audience.
    for (const TcpConnectionFinder::Audience &audience : finder.audiencesToNotifyAbout({1, 3})) {
        QStringList line;
        for (qint64 userId : audience.aboutUserIds)
            line.append(QString::number(userId));
        line.append("to");
        for (TcpConnection *connection : audience.connections)
            line.append(names.value(connection, "unknown"));
        audiences.append(line.join(' '));
    }
    // Sorted so that the check does not depend on the order of audiences.
    audiences.sort();
    EXPECT_EQ(audiences,
              (QStringList {"1 3 to bobNew bobOld admin", "1 to alice", "3 to carol"}));
    // Five sessions have a connection; unbound has none.
    EXPECT_EQ(finder.ofAllUserSessions().size(), 5);
    EXPECT_TRUE(finder.ofUser(5).isEmpty());
    EXPECT_TRUE(finder.ofRoomMembers(99).isEmpty());

    // The latest connection gone, the session's earlier one stands in.
    m_clients.erase(m_clients.begin() + 3);
    ASSERT_TRUE(waitUntil([this] { return connectionCount() == 5; }));
    EXPECT_EQ(finder.byUserSessionId(bobNew->userSessionId()), TcpConnectionList {bobNewFirst});

    // The address comes from alice's connection; unbound has no connection, so it gives 0.
    EXPECT_EQ(UserSession::toUserSessionInfo(alice).clientIpV4Address(), 0x7F000001u);
    EXPECT_EQ(UserSession::toUserSessionInfo(unbound).clientIpV4Address(), 0u);
}

} // namespace
