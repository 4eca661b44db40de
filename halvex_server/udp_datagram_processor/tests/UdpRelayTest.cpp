#include "UdpTestPeer.h"

#include "udp_datagram_processor/UdpDatagramProcessor.h"

#include "intercom/UserIntercomSummary.h"
#include "user_to_room_relations/UserToRoomRelationMap.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

namespace {

using persistent_data_entities::IntercomPeers;
using persistent_data_entities::UserIntercomSummary;
using persistent_data_entities::UserToRoomRelation;
using persistent_data_entities::UserToRoomRelationMap;
using udp_datagram_processor::UdpDatagramProcessor;

constexpr qint64 probeRoomId = 999;

quint16 freeUdpPort()
{
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

void settle(int millis)
{
    test_support::runEventLoopFor(millis);
}

// The relay on a loopback port with peers that talk and listen. A probe
// talker and two probe listeners of their own room tell when the relay has
// caught up with everything sent and called before.
class UdpRelayTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_relay = std::make_unique<UdpDatagramProcessor>(nullptr);
        m_port = freeUdpPort();
        m_relay->restartUdpListener(QHostAddress::LocalHost, m_port);
        m_probeTalker = std::make_unique<UdpTestPeer>(-1);
        m_probeListeners[0] = std::make_unique<UdpTestPeer>(-2);
        m_probeListeners[1] = std::make_unique<UdpTestPeer>(-3);
        for (UdpTestPeer *peer :
             {m_probeTalker.get(), m_probeListeners[0].get(), m_probeListeners[1].get()}) {
            m_relay->createUdpConnection(peer->userId(), peer->userSessionId(),
                                         peer->userSessionIdHash());
            m_relay->setUdpCryptKey(peer->userSessionId(), peer->udpCryptKey());
        }
        m_relay->setUserIntercomSummary(
                m_probeTalker->userSessionId(),
                UserIntercomSummary(-1, {}, IntercomPeers({probeRoomId}), {}, {}));
        setMembers({});
        // The port is bound on the relay thread: datagrams sent before are lost.
        ASSERT_TRUE(catchUp());
    }

    void TearDown() override
    {
        m_relay.reset();
        LogCapturingTest::TearDown();
    }

    UdpTestPeer &addPeer(qint64 userId, QList<qint64> listenRoomIds, QList<qint64> talkRoomIds)
    {
        m_peers.push_back(std::make_unique<UdpTestPeer>(userId));
        UdpTestPeer &peer = *m_peers.back();
        m_relay->createUdpConnection(userId, peer.userSessionId(), peer.userSessionIdHash());
        m_relay->setUdpCryptKey(peer.userSessionId(), peer.udpCryptKey());
        setSummary(peer, listenRoomIds, talkRoomIds);
        return peer;
    }

    void setSummary(UdpTestPeer &peer, QList<qint64> listenRoomIds, QList<qint64> talkRoomIds)
    {
        m_relay->setUserIntercomSummary(
                peer.userSessionId(),
                UserIntercomSummary(peer.userId(), IntercomPeers(listenRoomIds),
                                    IntercomPeers(talkRoomIds), IntercomPeers(), IntercomPeers()));
    }

    void setMembers(const QList<QPair<qint64, qint64>> &userAndRoomIds)
    {
        UserToRoomRelationMap relations;
        for (const auto &[userId, roomId] : userAndRoomIds)
            relations.insert(UserToRoomRelation(userId, roomId, {}));
        for (qint64 probeUserId : {-1, -2, -3})
            relations.insert(UserToRoomRelation(probeUserId, probeRoomId, {}));
        m_relay->setUserToRoomRelations(relations);
    }

    // Every peer announces its address with an empty frame (no room of its
    // own, or nobody listening, so nothing is relayed), once the calls that
    // made the peers are carried out: a frame could overtake them.
    // What the talkers' empty frames brought is dropped.
    bool registerAll()
    {
        if (!catchUp())
            return false;
        for (auto &peer : m_peers)
            peer->sendFrame(QByteArray(), m_port);
        if (!catchUp())
            return false;
        for (auto &peer : m_peers)
            peer->takeEvents();
        return true;
    }

    // Returns once the relay has handled everything sent and called so far.
    // Loopback datagrams keep their order, and so do the calls; but a call
    // may be carried out after a datagram sent later, since one wake of the
    // relay reads every datagram waiting before it takes the calls. So the
    // probe is heard only once a call made here is carried out: the one that
    // makes a listener listen. The call that makes it deaf again is not waited
    // for, so the listeners take turns: when a listener's turn comes again,
    // that call came before the last catch-up's own and was carried out; the
    // other listener may listen still.
    bool catchUp()
    {
        // Late answers to earlier probes must not count.
        const QByteArray probe = QByteArray::number(++m_probeCount);
        UdpTestPeer &listener = *m_probeListeners[m_probeCount % 2];
        setListening(listener, true);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 20000) {
            listener.sendFrame(QByteArray(), m_port);
            m_probeTalker->sendFrame(probe, m_port);
            settle(10);
            for (const ReceivedFrame &event : listener.takeEvents()) {
                if (event.frame == probe) {
                    setListening(listener, false);
                    return true;
                }
            }
        }
        return false;
    }

    void setListening(UdpTestPeer &probeListener, bool isListening)
    {
        const IntercomPeers listened(isListening ? QList<qint64> {probeRoomId} : QList<qint64> {});
        m_relay->setUserIntercomSummary(
                probeListener.userSessionId(),
                UserIntercomSummary(probeListener.userId(), listened, {}, {}, {}));
    }

    std::unique_ptr<UdpDatagramProcessor> m_relay;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<UdpTestPeer>> m_peers;
    std::unique_ptr<UdpTestPeer> m_probeTalker;
    std::unique_ptr<UdpTestPeer> m_probeListeners[2];
    int m_probeCount = 0;
};

TEST_F(UdpRelayTest, FrameReachesTheListeningMembersOfTheTalkRoomsOnly)
{
    UdpTestPeer &talker = addPeer(1, {}, {5});
    UdpTestPeer &listener = addPeer(2, {5}, {});
    UdpTestPeer &listenerSecondDevice = addPeer(2, {7, 5}, {});
    UdpTestPeer &talkerOwnPhone = addPeer(1, {5}, {});
    UdpTestPeer &memberNotListening = addPeer(3, {7}, {});
    UdpTestPeer &listeningNonMember = addPeer(4, {5}, {});
    setMembers({{1, 5}, {2, 5}, {3, 5}, {2, 7}, {3, 7}});
    ASSERT_TRUE(registerAll());

    talker.sendFrame("frame-1", m_port);
    ASSERT_TRUE(catchUp());

    for (UdpTestPeer *peer : {&listener, &listenerSecondDevice, &talkerOwnPhone}) {
        const QList<ReceivedFrame> events = peer->takeEvents();
        ASSERT_EQ(events.size(), 1) << "user " << peer->userId();
        EXPECT_EQ(events[0].senderUserId, 1);
        EXPECT_EQ(events[0].frame, "frame-1");
    }
    for (UdpTestPeer *peer : {&talker, &memberNotListening, &listeningNonMember})
        EXPECT_TRUE(peer->takeEvents().isEmpty()) << "user " << peer->userId();
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(UdpRelayTest, VoiceEchoReturnsTheFrameOnlyWhenTheTalkerListensInATalkRoom)
{
    UdpTestPeer &talker = addPeer(1, {5}, {5});
    setMembers({{1, 5}});
    ASSERT_TRUE(registerAll());
    talker.sendFrame("no echo", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(talker.takeEvents().isEmpty());

    m_relay->setVoiceEchoEnabled(talker.userSessionId(), true);
    ASSERT_TRUE(catchUp());
    talker.sendFrame("echo", m_port);
    ASSERT_TRUE(catchUp());
    const QList<ReceivedFrame> events = talker.takeEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].frame, "echo");

    setSummary(talker, {6}, {5});
    ASSERT_TRUE(catchUp());
    talker.sendFrame("listens elsewhere", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(talker.takeEvents().isEmpty());
}

// An attacker on another address knows a session's id hash (it is sent in
// clear) and can capture its datagrams, but has neither its key nor its id.
TEST_F(UdpRelayTest, ForgedOrReplayedDatagramsFromElsewhereChangeNothing)
{
    UdpTestPeer &talker = addPeer(1, {}, {5});
    UdpTestPeer &victim = addPeer(2, {5}, {});
    setMembers({{1, 5}, {2, 5}});
    ASSERT_TRUE(registerAll());
    // Taken by the relay before it is replayed.
    const QByteArray victimRegistration = victim.sealedFrame(QByteArray());
    victim.send(victimRegistration, m_port);
    ASSERT_TRUE(catchUp());

    UdpTestPeer attacker(9);
    const QByteArray otherKey = AesCrypt::generateKey();
    const struct
    {
        const char *what;
        QByteArray datagram;
    } attempts[] = {
        {"replay of the victim's own datagram", victimRegistration},
        {"hash of the victim, sealed with another key",
         attacker.sealedFrame({}, otherKey, victim.userSessionId())},
        {"hash of the victim, sealed with the victim's key but another id inside",
         attacker.sealedFrame({}, victim.udpCryptKey(), attacker.userSessionId())},
        {"garbage after the victim's hash", victimRegistration.left(30) + "garbage"},
    };
    for (const auto &attempt : attempts) {
        // The forged datagrams name the victim: rewrite the hash entry.
        QByteArray datagram = attempt.datagram;
        datagram.replace(5, 16, victim.userSessionIdHash());
        attacker.send(datagram, m_port);
        ASSERT_TRUE(catchUp());

        talker.sendFrame(attempt.what, m_port);
        ASSERT_TRUE(catchUp());
        const QList<ReceivedFrame> events = victim.takeEvents();
        ASSERT_EQ(events.size(), 1) << attempt.what;
        EXPECT_EQ(events[0].frame, attempt.what);
        EXPECT_EQ(attacker.socket().hasPendingDatagrams(), false) << attempt.what;
    }
}

TEST_F(UdpRelayTest, ReplayedFrameIsRelayedOnceAndAWrongKeyNotAtAll)
{
    UdpTestPeer &talker = addPeer(1, {}, {5});
    UdpTestPeer &listener = addPeer(2, {5}, {});
    setMembers({{1, 5}, {2, 5}});
    ASSERT_TRUE(registerAll());

    const QByteArray frame = talker.sealedFrame("once");
    talker.send(frame, m_port);
    talker.send(frame, m_port);
    talker.send(talker.sealedFrame("wrong key", AesCrypt::generateKey(), talker.userSessionId()),
                m_port);
    ASSERT_TRUE(catchUp());
    const QList<ReceivedFrame> events = listener.takeEvents();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].frame, "once");

    // A renewed key: frames sealed with the old one no longer pass.
    const QByteArray newKey = AesCrypt::generateKey();
    m_relay->setUdpCryptKey(talker.userSessionId(), newKey);
    ASSERT_TRUE(catchUp());
    talker.sendFrame("old key", m_port);
    talker.send(talker.sealedFrame("new key", newKey, talker.userSessionId()), m_port);
    ASSERT_TRUE(catchUp());
    const QList<ReceivedFrame> afterRenewal = listener.takeEvents();
    ASSERT_EQ(afterRenewal.size(), 1);
    EXPECT_EQ(afterRenewal[0].frame, "new key");
}

TEST_F(UdpRelayTest, ListenerWithoutAddressIsSkippedAndUnknownHashesAreLogged)
{
    UdpTestPeer &talker = addPeer(1, {}, {5});
    UdpTestPeer &silentListener = addPeer(2, {5}, {});
    setMembers({{1, 5}, {2, 5}});
    // Sent at once, the talker's frame could overtake his session and be
    // logged as a stranger's.
    ASSERT_TRUE(catchUp());
    talker.sendFrame(QByteArray(), m_port);
    UdpTestPeer stranger(8);
    stranger.sendFrame("who?", m_port);
    ASSERT_TRUE(catchUp());
    talker.sendFrame("nobody hears", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(silentListener.takeEvents().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("UdpConnection not found by userSessionIdHash"), 1);
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(UdpRelayTest, ConnectionsTakeChannelIdsInOrderAndADuplicateKeepsTheFirst)
{
    UdpTestPeer &first = addPeer(1, {}, {5});
    UdpTestPeer &second = addPeer(2, {}, {5});
    UdpTestPeer &listener = addPeer(3, {5}, {});
    m_relay->createUdpConnection(1, first.userSessionId(), first.userSessionIdHash());
    m_relay->deleteUdpConnectionByUserSessionId("unknown");
    setMembers({{1, 5}, {2, 5}, {3, 5}});
    ASSERT_TRUE(registerAll());
    first.sendFrame("a", m_port);
    second.sendFrame("b", m_port);
    ASSERT_TRUE(catchUp());
    const QList<ReceivedFrame> events = listener.takeEvents();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[1].audioChannelId, events[0].audioChannelId + 1);
    EXPECT_EQ(criticalCountStartingWith(
                      "This UdpConnectionPool contains UdpConnection with given userSessionId"),
              1);
    EXPECT_EQ(criticalCountStartingWith("UdpConnection not found by userSessionId"), 1);

    // A deleted session's datagrams name an unknown hash from then on: once
    // the relay's thread has taken the deletion, which a datagram sent at
    // once can overtake.
    m_relay->deleteUdpConnectionByUserSessionId(first.userSessionId());
    ASSERT_TRUE(catchUp());
    first.sendFrame("gone", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(listener.takeEvents().isEmpty());
}

// A session's cipher is made by its first datagram, whenever that comes: its
// key is whatever the session holds by then.
TEST_F(UdpRelayTest, TalkerStartingLateUsesTheKeyItHoldsThen)
{
    const struct
    {
        const char *what;
        bool hasKeyAtFirstDatagram;
        bool isKeyRenewedBefore;
    } cases[] = {
            {"first datagram long after the key", true, false},
            {"key renewed before the first datagram", true, true},
            {"first datagram before any key", false, false},
    };
    UdpTestPeer &listener = addPeer(2, {5}, {});
    qint64 talkerUserId = 10;
    for (const auto &testCase : cases) {
        m_peers.push_back(std::make_unique<UdpTestPeer>(talkerUserId));
        UdpTestPeer &talker = *m_peers.back();
        m_relay->createUdpConnection(talkerUserId, talker.userSessionId(), talker.userSessionIdHash());
        setSummary(talker, {}, {5});
        setMembers({{2, 5}, {talkerUserId++, 5}});
        ASSERT_TRUE(registerAll()) << testCase.what;
        QByteArray key = talker.udpCryptKey();
        if (testCase.hasKeyAtFirstDatagram)
            m_relay->setUdpCryptKey(talker.userSessionId(), key);
        if (testCase.isKeyRenewedBefore) {
            key = AesCrypt::generateKey();
            m_relay->setUdpCryptKey(talker.userSessionId(), key);
        }
        ASSERT_TRUE(catchUp()) << testCase.what;
        talker.send(talker.sealedFrame("first", key, talker.userSessionId()), m_port);
        ASSERT_TRUE(catchUp()) << testCase.what;
        if (!testCase.hasKeyAtFirstDatagram)
            m_relay->setUdpCryptKey(talker.userSessionId(), key);
        ASSERT_TRUE(catchUp()) << testCase.what;
        talker.send(talker.sealedFrame("second", key, talker.userSessionId()), m_port);
        ASSERT_TRUE(catchUp()) << testCase.what;

        QStringList heard;
        for (const ReceivedFrame &event : listener.takeEvents())
            heard.append(QString::fromLatin1(event.frame));
        const QStringList expected = testCase.hasKeyAtFirstDatagram
                ? QStringList {"first", "second"}
                : QStringList {"second"};
        EXPECT_EQ(heard, expected) << testCase.what;
    }
}

TEST_F(UdpRelayTest, MembershipChangesReachTheRelay)
{
    UdpTestPeer &talker = addPeer(1, {}, {5});
    UdpTestPeer &listener = addPeer(2, {5}, {});
    setMembers({{1, 5}});
    ASSERT_TRUE(registerAll());
    talker.sendFrame("before", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(listener.takeEvents().isEmpty());

    setMembers({{1, 5}, {2, 5}});
    ASSERT_TRUE(catchUp());
    talker.sendFrame("after", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(listener.takeEvents().size(), 1);

    // Removed from the room, the talker is heard there no more, even while
    // his summary still names it.
    setMembers({{2, 5}});
    ASSERT_TRUE(catchUp());
    talker.sendFrame("removed", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(listener.takeEvents().isEmpty());
}

// A listener hears a talker only in a room that both belong to and where he
// listens: sharing another room, or listening in a room the talker names but
// has no part in, is not enough.
TEST_F(UdpRelayTest, OnlyARoomOfBothWhereTheListenerListensCarriesTheVoice)
{
    UdpTestPeer &talker = addPeer(1, {}, {5, 7});
    UdpTestPeer &listensInTheOtherRoom = addPeer(2, {7}, {});
    setMembers({{1, 5}, {2, 5}, {2, 7}});
    ASSERT_TRUE(registerAll());
    talker.sendFrame("frame", m_port);
    ASSERT_TRUE(catchUp());
    EXPECT_TRUE(listensInTheOtherRoom.takeEvents().isEmpty());
}

TEST_F(UdpRelayTest, PortIsBoundExclusively)
{
    ASSERT_TRUE(catchUp());
    QUdpSocket intruder;
    EXPECT_FALSE(intruder.bind(QHostAddress::Any, m_port, QAbstractSocket::ShareAddress));
    EXPECT_FALSE(intruder.bind(QHostAddress::LocalHost, m_port,
                               QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint));
}

// The relay is open on the address it was given, not on every interface.
TEST_F(UdpRelayTest, OnlyTheAddressGivenIsBound)
{
    ASSERT_TRUE(catchUp());
    QUdpSocket elsewhere;
    EXPECT_TRUE(elsewhere.bind(QHostAddress(QStringLiteral("127.0.0.2")), m_port,
                               QAbstractSocket::DontShareAddress));
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("UDP audio relay listening on 127.0.0.1:%1")
                                                           .arg(m_port)),
              1);
}

} // namespace
