/*
 * Runs the server over the real storage engine and checks the behaviour that joins them. This
 * covers sessions restored after a restart, session snapshots, UDP audio relay keyed over TCP, and
 * intercom summaries narrowed on permission or membership changes. It also covers forced password
 * changes cleared by denied permissions, health sampling, and outgoing messages held until their
 * writes commit. The fixture can stop and restart engine and server together, build room
 * permissions with one key denied, and log two clients in to relay audio between UDP peers. The
 * fake clock m_clock drives timeouts, save intervals and sampling.
 */
#include "EngineServerTest.h"

#include "HalvexServerHealthProbe.h"
#include "UserSessionPreserver.h"
#include "UdpTestPeer.h"

#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserSessionSnapshotEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/presence/TypingStateBroadcast.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "OutgoingMessageGate.h"
#include "TcpConnectionPool.h"

#include "permissions/RoomPermissions.h"
#include "serialization/ArgMap.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"

#include <QElapsedTimer>

namespace {

using namespace halvex_server_core;
using namespace persistent_data_entities;

// A session as the pool holds it: "user type device-token".
QStringList describeSessions(UserSessionPool *pool, const QList<QByteArray> &ids)
{
    // Ids the pool no longer holds show as "gone"; a session without a device token ends in a
    // space, as in "1 Web ".
    QStringList result;
    for (const QByteArray &id : ids) {
        const UserSession *session = pool->userSessionById(id);
        result.append(session ? QStringLiteral("%1 %2 %3")
                                        .arg(session->userId())
                                        .arg(session->clientType().name(),
                                             session->clientDeviceToken())
                              : QStringLiteral("gone"));
    }
    return result;
}

class ServerOverEngineTest : public EngineServerTest
{
protected:
    void restart()
    {
        // The server stops before the engine it runs over, and the engine is up again before the
        // server is built on it.
        stopServer();
        stopEngine();
        startEngine();
        startServer();
        // Restoring runs one turn after the server was built.
        settle(50);
    }

    static RoomPermissions roomPermissionsWithDenied(int deniedKey)
    {
        ArgMap map;
        // Keys 1 to 24 are each set to 1 except the denied one, set to 0. For example, deniedKey
        // 15 gives 1 for every key but 15.
        for (int key = 1; key <= 24; ++key)
            map.insertInt8(qint16(key), qint8(key == deniedKey ? 0 : 1));
        return RoomPermissions::fromByteArray(map.toByteArray());
    }

    QList<ReceivedFrame> relayedInRoom(qint64 roomId, UserSession **talkerSession,
                                       UserSession **listenerSession);
};

TEST_F(ServerOverEngineTest, PhoneAndWebSessionsSurviveARealRestart)
{
    const QList<QByteArray> ids {
            createSession(1, ClientType::Web)->userSessionId(),
            createSession(1, ClientType::Android, "android-token")->userSessionId(),
            createSession(2, ClientType::iOS)->userSessionId(),
            createSession(2, ClientType::Windows)->userSessionId(),
    };
    UserSession *loggedOut = createSession(2, ClientType::Web);
    const QByteArray loggedOutId = loggedOut->userSessionId();
    delete loggedOut;

    restart();
    // Only the Web and Android sessions come back; user 2's iOS and Windows sessions do not, and
    // neither does the one logged out before the restart.
    EXPECT_EQ(describeSessions(pool(), ids),
              (QStringList {"1 Web ", "1 Android android-token", "gone", "gone"}));
    EXPECT_FALSE(pool()->userSessionById(loggedOutId));
    EXPECT_EQ(pool()->userSessionCount(), 2);

    // Half an hour and a bit later the web session has expired, the phone not.
    stopServer();
    // The clock moves one millisecond past the web session timeout while the server is down, so
    // the timeout is applied when the restored sessions are loaded.
    m_clock.setUtcMillis(m_clock.utcMillis() + webApiSessionTimeoutInSec * 1000LL + 1);
    startServer();
    settle(50);
    EXPECT_EQ(describeSessions(pool(), ids.mid(0, 2)),
              (QStringList {"gone", "1 Android android-token"}));
}

TEST_F(ServerOverEngineTest, PhoneSnapshotIsWrittenOnceItsTokenArrivesAndEveryMinute)
{
    UserSession *phone = createSession(2, ClientType::iOS);
    // Takes every snapshot and writes it back, so reading the store does not empty it for the next
    // check.
    auto stored = [this] {
        QList<UserSessionSnapshot> snapshots
                = m_engine->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
        m_engine->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
        return snapshots;
    };
    EXPECT_TRUE(stored().isEmpty());
    phone->setVoIpDeviceToken("voip");
    // An iOS session with only a VoIP token is still not written.
    EXPECT_TRUE(stored().isEmpty());

    UserSession *android = createSession(1, ClientType::Android, "token");
    ASSERT_EQ(stored().size(), 1);
    // The Android session's device token is stored in the snapshot's voIPDeviceToken field.
    EXPECT_EQ(stored().first().properties().voIPDeviceToken(), "token");

    m_engine->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots({});
    // After the store is emptied, one save interval on m_clock writes the snapshot again.
    m_clock.advance(UserSessionPreserver::saveIntervalMillis);
    EXPECT_TRUE(test_support::waitUntil([&] { return stored().size() == 1; }));
    Q_UNUSED(android);
}

// Users 1 and 2 log in; 1 talks and 2 listens in the room. What 2's UDP
// peer received once 1's frames reached it, or within ten seconds.
QList<ReceivedFrame> ServerOverEngineTest::relayedInRoom(qint64 roomId, UserSession **talkerSession,
                                                         UserSession **listenerSession)
{
    halvex_test_client::TestClient *talkerClient = nullptr;
    halvex_test_client::TestClient *listenerClient = nullptr;
    *talkerSession = login(1, &talkerClient);
    *listenerSession = login(2, &listenerClient);
    // An empty result makes the caller's ASSERT fail when a login or a key event is missing.
    if (!*talkerSession || !*listenerSession)
        return {};
    // Each client must receive a UdpCryptKeyChangedEvent over TCP, whose key its UDP peer then
    // uses.
    auto talkerKey = talkerClient->expectPassingOver<client_server_protocol::UdpCryptKeyChangedEvent>();
    auto listenerKey
            = listenerClient->expectPassingOver<client_server_protocol::UdpCryptKeyChangedEvent>();
    if (!talkerKey || !listenerKey)
        return {};

    (*talkerSession)->setUserIntercomSummary(UserIntercomSummary(1, {}, IntercomPeers({roomId}), {}, {}));
    (*listenerSession)->setUserIntercomSummary(UserIntercomSummary(2, IntercomPeers({roomId}), {}, {}, {}));
    UdpTestPeer talker(1, (*talkerSession)->userSessionId(), talkerKey->udpCryptKey());
    UdpTestPeer listener(2, (*listenerSession)->userSessionId(), listenerKey->udpCryptKey());

    const QList<ReceivedFrame> received = talkUntilHeard(talker, listener, "hello", port());
    // Every frame that reached the listener must have decrypted with its key.
    EXPECT_EQ(listener.unreadableCount(), 0);
    return received;
}

TEST_F(ServerOverEngineTest, AudioTravelsOverUdpOnTheTcpPortWithTheKeysSentOverTcp)
{
    UserSession *talkerSession = nullptr;
    UserSession *listenerSession = nullptr;
    const QList<ReceivedFrame> received = relayedInRoom(5, &talkerSession, &listenerSession);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first().senderUserId, 1);
    EXPECT_EQ(received.first().frame, "hello");

    // Talking there is no longer allowed: the summary is narrowed at once.
    m_engine->serverPropertyEngine()->setBasicPublicRoomPermissions(roomPermissionsWithDenied(15));
    // With key 15 denied, the talker's streaming rooms empty at once, while the listener keeps
    // receiving from room 5.
    EXPECT_TRUE(talkerSession->userIntercomSummary().peersToStreamAudioTo().roomIds().isEmpty());
    EXPECT_EQ(listenerSession->userIntercomSummary().peersToReceiveAudioFrom().roomIds(),
              QList<qint64> {5});
}

// A room made while the server runs is announced as one event, not one per
// member: the relay learns its members all the same.
TEST_F(ServerOverEngineTest, AudioTravelsInARoomMadeWhileTheServerRuns)
{
    m_engine->roomEngine()->createPrivateRoom(1, 2);
    const qint64 roomId = m_engine->roomEngine()->findPrivateRoomByUserIds(1, 2).roomId();
    // A room id of 0 means the private room was not found.
    ASSERT_NE(roomId, 0);
    UserSession *talkerSession = nullptr;
    UserSession *listenerSession = nullptr;
    const QList<ReceivedFrame> received = relayedInRoom(roomId, &talkerSession, &listenerSession);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first().frame, "hello");
}

TEST_F(ServerOverEngineTest, OnlyIntercomPermissionChangesRefilterSummaries)
{
    UserSession *session = createSession(1, ClientType::Windows);
    const UserIntercomSummary talking(1, IntercomPeers({5}), IntercomPeers({5}), {}, {});
    session->setUserIntercomSummary(talking);
    int changes = 0;
    QObject::connect(pool(), &UserSessionPool::userSessionUserIntercomSummaryChanged,
                     [&changes] { ++changes; });
    m_engine->serverPropertyEngine()->setBasicPublicRoomPermissions(roomPermissionsWithDenied(19));
    // Denying key 19 leaves the intercom summary as it is and emits nothing; denying key 14 emits
    // once and empties the receiving side.
    EXPECT_EQ(changes, 0);
    m_engine->serverPropertyEngine()->setBasicPublicRoomPermissions(roomPermissionsWithDenied(14));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(session->userIntercomSummary().peersToReceiveAudioFrom().roomIds().isEmpty());
}

// A member who leaves a room stops talking and listening there at once,
// before his client says so.
TEST_F(ServerOverEngineTest, LeavingARoomRefiltersTheSummary)
{
    UserSession *session = createSession(1, ClientType::Windows);
    session->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({5}), IntercomPeers({5}), {}, {}));
    int changes = 0;
    QObject::connect(pool(), &UserSessionPool::userSessionUserIntercomSummaryChanged,
                     [&changes] { ++changes; });
    // Leaving room 5 emits one change and empties both the talking and the listening lists.
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelation(1, 5);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(session->userIntercomSummary().peersToReceiveAudioFrom().roomIds().isEmpty());
    EXPECT_TRUE(session->userIntercomSummary().peersToStreamAudioTo().roomIds().isEmpty());
}

TEST_F(ServerOverEngineTest, DeniedPasswordChangeClearsEveryForcedChange)
{
    UserProperties forced;
    forced.setUserForcedToChangeItsPassword(true);
    engine::UserEngine *users = m_engine->userEngine();
    users->updateUser(User(1, "user1", "hash", UserStatus::Active, false, forced, 1, 1));
    const qint64 untouchedLastModified = users->findUserByUserId(2).lastModifiedUtcMillis();

    ArgMap granted;
    ArgMap denied;
    // Both maps set keys 1 to 7 to 1, except that the denied map sets key 4 to 0.
    for (int key = 1; key <= 7; ++key) {
        granted.insertInt8(qint16(key), 1);
        denied.insertInt8(qint16(key), qint8(key == 4 ? 0 : 1));
    }
    m_engine->serverPropertyEngine()->setBasicGlobalPermissions(
            GlobalPermissions::fromByteArray(granted.toByteArray()));
    // Granted permissions leave the forced change in place.
    EXPECT_TRUE(users->findUserByUserId(1).properties().isUserForcedToChangeItsPassword());
    m_engine->serverPropertyEngine()->setBasicGlobalPermissions(
            GlobalPermissions::fromByteArray(denied.toByteArray()));
    EXPECT_FALSE(users->findUserByUserId(1).properties().isUserForcedToChangeItsPassword());
    // Clearing the flag updates user 1 with the clock's time, while user 2, who was never forced,
    // is not written.
    EXPECT_EQ(users->findUserByUserId(1).lastModifiedUtcMillis(), m_clock.utcMillis());
    EXPECT_EQ(users->findUserByUserId(2).lastModifiedUtcMillis(), untouchedLastModified);
}

TEST_F(ServerOverEngineTest, HealthIsResampledOnlyAfterMoreThanASecond)
{
    HalvexServerHealthProbe *probe = m_server->healthProbe();
    ASSERT_TRUE(probe);
    const HalvexServerHealth first = probe->health();
    EXPECT_FALSE(first.isNull());
    // At exactly 1000 ms the old sample is returned; one more millisecond forces a new one 1001 ms
    // later. Under the fake clock no traffic is counted, so the rates sum to 0.
    m_clock.advance(1000);
    EXPECT_EQ(probe->health().samplingTimestampInMillis(), first.samplingTimestampInMillis());
    m_clock.advance(1);
    const HalvexServerHealth second = probe->health();
    EXPECT_EQ(second.samplingTimestampInMillis(), first.samplingTimestampInMillis() + 1001);
    EXPECT_EQ(second.serverUptimeInMillis(), 1001);
    EXPECT_EQ(second.tcpDataInputInBytesPerSecond() + second.tcpDataOutputInBytesPerSecond()
                      + second.udpDataInputInBytesPerSecond() + second.udpDataOutputInBytesPerSecond(),
              0);
}

// What the server sends in a turn with writes waits for their commit, so a
// crash cannot lose a change that a client was already told of. When the
// commit fails, the held event never leaves, and its client stays
// connected.
TEST_F(ServerOverEngineTest, WhatATurnWithWritesSendsWaitsForTheirCommit)
{
    using client_server_protocol::ServerErrorEvent;
    halvex_test_client::TestClient *first = nullptr;
    halvex_test_client::TestClient *second = nullptr;
    ASSERT_TRUE(login(1, &first));
    const QPointer<tcp_connection::TcpConnection> firstConnection = m_lastConnection;
    ASSERT_TRUE(login(2, &second));
    const QPointer<tcp_connection::TcpConnection> secondConnection = m_lastConnection;
    const tcp_connection::OutgoingMessageGate *gate
            = m_server->tcpConnectionPool()->outgoingMessageGate();
    const auto createUser = [this](qint64 userId) {
        m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                QStringLiteral("hash"), UserStatus::Active, false,
                                                {}, 1, 1));
    };

    // Creating the user is a write, so the event sent in the same turn is held at the gate until
    // the commit.
    createUser(3);
    firstConnection->sendToClient(ServerErrorEvent(QStringLiteral("stored")));
    ASSERT_TRUE(m_engine->hasUncommittedWrites());
    EXPECT_GE(gate->heldCount(), 1);
    // The event arrives only after the commit, which leaves no writes uncommitted.
    const auto stored = first->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->explanation(), QStringLiteral("stored"));
    EXPECT_FALSE(m_engine->hasUncommittedWrites());

    createUser(4);
    secondConnection->sendToClient(
            client_server_protocol::TypingStateBroadcast(qint64(4), qint64(1), true, qint64(-1)));
    // As after a COMMIT that failed.
    emit m_engine->writesRolledBack(storage::StorageFailureCause::DiskFull);
    EXPECT_EQ(gate->heldCount(), 0);
    secondConnection->sendToClient(ServerErrorEvent(QStringLiteral("next")));

    std::unique_ptr<client_server_protocol::NetworkMessage> message = second->nextMessage();
    // Every message before "next" is checked, so a typing broadcast that had slipped out would
    // fail the test.
    for (; message && message->type() != ServerErrorEvent::messageType; message = second->nextMessage())
        EXPECT_NE(message->type(), client_server_protocol::TypingStateBroadcast::messageType);
    ASSERT_TRUE(message);
    EXPECT_EQ(static_cast<const ServerErrorEvent &>(*message).explanation(), QStringLiteral("next"));
    EXPECT_EQ(second->socket().state(), QAbstractSocket::ConnectedState);
    // Exactly one critical log reports the disk-full rollback and the one dropped message.
    EXPECT_EQ(criticalCountStartingWith("The writes were rolled back (the disk is full): 1 held "
                                        "message(s) dropped"),
              1);
}

} // namespace
