/*
 * Tests the SVC video pieces. SvcReceiverStatistics turns frame records into a delay growth ratio
 * and keeps a level between 1 and 3 with a staleness timeout. SvcVideoQualityManager belongs to a
 * receiving session: it turns a sender's frame into an event, cuts layers to that sender's level,
 * caps unconfirmed deliveries, and raises or lowers levels as confirmations come in. The manager
 * tests use the server fixture with sessions of users 1, 2 and 3, where index 2 receives and
 * indexes 0 and 1 send.
 */
#include "ServerTest.h"

#include "SvcReceiverStatistics.h"
#include "SvcVideoQualityManager.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/calls/SvcVideoFrameEvent.h"

namespace {

using namespace halvex_server_core;
using persistent_data_entities::ClientType;
using persistent_data_entities::SvcVideoFrame;
using persistent_data_entities::SvcVideoFrameLayer;

SvcFrameRecord record(qint64 sentUtcMillis, qint64 clientUtcTimestampInMillis)
{
    SvcFrameRecord result;
    result.sentUtcMillis = sentUtcMillis;
    result.clientUtcTimestampInMillis = clientUtcTimestampInMillis;
    return result;
}

SvcVideoFrame frameWithLayers(int layerCount)
{
    QList<SvcVideoFrameLayer> layers;
    for (int i = 0; i < layerCount; ++i)
        layers.append(SvcVideoFrameLayer(QSize(16 << i, 16 << i), i, QByteArray(10 * (i + 1), 'x')));
    return SvcVideoFrame(7, true, layers, QSize(64, 64));
}

TEST(SvcReceiverStatisticsTest, RatioFromTheFullWindowThenSmoothed)
{
    ManualClock clock;
    SvcReceiverStatistics statistics("receiver");
    // Thirty-one samples are not enough for a ratio; it stays 0.
    for (int i = 0; i < 31; ++i)
        statistics.addSample(record(i * 100, 1000 + i * 110));
    EXPECT_EQ(statistics.delayGrowthRatio(), 0);
    // Across the window, client timestamps grow 110 for every 100 sent milliseconds, so delay
    // grows by 10 per 100, giving 0.1.
    statistics.addSample(record(3100, 1000 + 31 * 110));
    EXPECT_DOUBLE_EQ(statistics.delayGrowthRatio(), 0.1);
    // A 100 ms gap on both clocks adds no growth, and the ratio moves only part of the way down,
    // to 0.095: the reported value is smoothed.
    statistics.addSample(record(3200, 1000 + 31 * 110 + 100));
    EXPECT_DOUBLE_EQ(statistics.delayGrowthRatio(), 0.095);

    // Frames sent within one millisecond say nothing; no division by zero.
    statistics.addSample(record(5000, 9000));
    const double ratio = statistics.delayGrowthRatio();
    // All these samples share one sent time, so the sent span is zero and the ratio must stay as
    // it was.
    for (int i = 1; i < 40; ++i)
        statistics.addSample(record(5000, 9000 + i));
    EXPECT_DOUBLE_EQ(statistics.delayGrowthRatio(), ratio);

    // A reset clears the ratio and returns the level to 3.
    statistics.reset();
    EXPECT_EQ(statistics.delayGrowthRatio(), 0);
    EXPECT_EQ(statistics.level(), 3);
}

TEST(SvcReceiverStatisticsTest, LevelIsClampedAndStalenessStartsAfterTenSeconds)
{
    ManualClock clock;
    SvcReceiverStatistics statistics("receiver");
    // Pairs of given and kept level: values below 1 become 1 and values above 3 become 3.
    const int levels[][2] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {5, 3}, {-4, 1}};
    for (const auto &[given, kept] : levels) {
        statistics.setLevel(given);
        EXPECT_EQ(statistics.level(), kept) << given;
    }
    // At exactly staleAfterMillis the statistics still count as active; one millisecond more makes
    // them stale, and touch() renews them.
    clock.advance(SvcReceiverStatistics::staleAfterMillis);
    EXPECT_TRUE(statistics.isActive());
    clock.advance(1);
    EXPECT_TRUE(statistics.isStale());
    statistics.touch();
    EXPECT_TRUE(statistics.isActive());
}

class SvcVideoQualityManagerTest : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        for (qint64 userId : {1, 2, 3}) {
            m_sessions.append(m_server->userSessionPool()->createUserSession(
                    userId, UserSession::generateUserSessionId(), ClientType::Windows, QString(),
                    QString(), QByteArray(), false));
        }
    }

    // Session index 2, user 3, is the receiver in every test of this fixture.
    SvcVideoQualityManager *receiver() const { return m_sessions[2]->svcVideoQualityManager(); }
    const QByteArray &idOf(int index) const { return m_sessions[index]->userSessionId(); }

    std::optional<client_server_protocol::SvcVideoFrameEvent> send(int sender, int layers = 3)
    {
        // Returns nullopt when the receiver's manager refuses the frame.
        return receiver()->createFrameEventFor(m_sessions[sender], frameWithLayers(layers));
    }

    QList<UserSession *> m_sessions;
};

TEST_F(SvcVideoQualityManagerTest, LayersFollowTheFramesAndTheLevel)
{
    const auto first = send(0);
    ASSERT_TRUE(first);
    // Event ids start at 1 for a new receiver; the sender is named by user id, and the frame's
    // sequence number passes through.
    EXPECT_EQ(first->svcVideoFrameEventId(), 1);
    EXPECT_EQ(first->senderUserId(), 1);
    EXPECT_EQ(first->svcVideoFrame().layers().size(), 3);
    EXPECT_EQ(first->svcVideoFrame().sequenceNumber(), 7);
    // An event counts as pending until the receiver confirms it.
    EXPECT_EQ(receiver()->pendingDeliveryCount(), 1);

    // A frame with two layers lowers the stream; three layers later stay cut.
    EXPECT_EQ(send(0, 2)->svcVideoFrame().layers().size(), 2);
    EXPECT_EQ(send(0, 3)->svcVideoFrame().layers().size(), 2);
    // Zero layers give an empty frame, yet the level stays at its floor of 1.
    EXPECT_EQ(send(0, 0)->svcVideoFrame().layers().size(), 0);
    EXPECT_EQ(receiver()->levelOf(idOf(0)), 1);

    // A pause of more than ten seconds: the sender starts over at full quality.
    m_clock.advance(10001);
    EXPECT_EQ(send(0)->svcVideoFrame().layers().size(), 3);
}

TEST_F(SvcVideoQualityManagerTest, FortyUnconfirmedEventsStopTheFlowAndDowngradeSparingly)
{
    m_clock.advance(3000);
    // Sender 1 takes one place, so 39 events from sender 0 fill the 40.
    send(1);
    for (int i = 0; i < 39; ++i)
        ASSERT_TRUE(send(0));
    EXPECT_FALSE(send(0));
    // Both streams began at 3, a sum of 6; the refusal lowered one stream by one level.
    EXPECT_EQ(receiver()->levelOf(idOf(0)) + receiver()->levelOf(idOf(1)), 5);
    // A second refusal in a row lowers nothing more.
    EXPECT_FALSE(send(0));
    EXPECT_EQ(receiver()->levelOf(idOf(0)) + receiver()->levelOf(idOf(1)), 5);

    // A repeated or unknown confirmation changes nothing; a real one frees a place.
    receiver()->onFrameConfirmed(999, 1);
    EXPECT_EQ(receiver()->pendingDeliveryCount(), 40);
    // Event 1 was sender 1's; confirming it twice frees only one place.
    receiver()->onFrameConfirmed(1, 1);
    receiver()->onFrameConfirmed(1, 1);
    EXPECT_EQ(receiver()->pendingDeliveryCount(), 39);
    EXPECT_TRUE(send(0));
}

TEST_F(SvcVideoQualityManagerTest, CongestionLowersTheHeaviestStreamNotTheCongestedOne)
{
    m_clock.advance(3000);
    send(1, 2); // sender 1 at level 2, sender 0 at 3
    // Sender 1's frames are confirmed ever later: its ratio passes 0.08.
    qint64 eventId = 2;
    for (int i = 0; i < 32; ++i) {
        send(1, 2);
        // Client timestamps step 120 while the clock steps 100, a growth of 20 per 100.
        receiver()->onFrameConfirmed(eventId++, 1000 + i * 120);
        m_clock.advance(100);
        // The final round sends only sender 1's frame, so the last confirmation handled is one of
        // the congested stream.
        if (i < 31)
            send(0);
        if (i < 31)
            receiver()->onFrameConfirmed(eventId++, m_clock.utcMillis());
    }
    // Sender 0 was at 3 with the most layers and is the one lowered; sender 1 keeps the 2 its
    // two-layer frames set.
    EXPECT_EQ(receiver()->levelOf(idOf(0)), 2) << "the heaviest stream is lowered";
    EXPECT_EQ(receiver()->levelOf(idOf(1)), 2);
}

// A receiver's quality clock runs from its session's start, not from the
// first frame it gets: a cut stream is raised by the first clean
// confirmation once the quiet time has passed since the session began.
TEST_F(SvcVideoQualityManagerTest, QuietTimeBeforeAnUpgradeCountsFromTheSessionsStart)
{
    const struct
    {
        qint64 millisSinceStart;
        int levelAfterConfirmation;
    } cases[] = {{SvcVideoQualityManager::quietMillisBeforeUpgrade - 1, 2},
                 {SvcVideoQualityManager::quietMillisBeforeUpgrade, 3}};
    // User ids from 10 give each case a receiving session of its own, created at that point even
    // though the clock keeps running.
    qint64 userId = 10;
    for (const auto &[millisSinceStart, levelAfterConfirmation] : cases) {
        UserSession *session = m_server->userSessionPool()->createUserSession(
                userId++, UserSession::generateUserSessionId(), ClientType::Windows, QString(),
                QString(), QByteArray(), false);
        m_clock.advance(millisSinceStart);
        SvcVideoQualityManager *manager = session->svcVideoQualityManager();
        // A two-layer frame sets this sender's level at the new receiver to 2.
        const auto event = manager->createFrameEventFor(m_sessions[0], frameWithLayers(2));
        ASSERT_TRUE(event);
        EXPECT_EQ(manager->levelOf(idOf(0)), 2);
        // Confirmed at the current clock time, so the confirmation shows no added delay.
        manager->onFrameConfirmed(event->svcVideoFrameEventId(), m_clock.utcMillis());
        EXPECT_EQ(manager->levelOf(idOf(0)), levelAfterConfirmation) << millisSinceStart;
    }
}

} // namespace
