/*
 * Tests the queue that holds pushes of new text messages for DelayMillis (five seconds, as the
 * first test's name gives) before handing them to a send callback. A sweep sends every due entry.
 * Entries queued at different times leave oldest first, while those queued within one millisecond
 * leave latest first. An update event that shows a recipient as a reader of a message cancels that
 * recipient's pending entries for it, on every device. The queue is bounded: it drops its oldest
 * entry for each new one beyond the limit, and logs a counted warning at most once a minute. The
 * fixture records each sent push as "user:message", with "/device" added when the device token is
 * not "token".
 */
#include "impl/TextMessagePushNotificationQueue.h"
#include "PushServiceSettings.h"
#include "TextMessagePushNotification.h"

#include "engine/TextMessagesCreatedEngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "engine_fakes/InMemoryEngine.h"
#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageSet.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace persistent_data_entities;
using push_notification_sender_impl::TextMessagePushNotificationQueue;

// A pending push is named "recipient:message" in what the tests compare;
// the device token tells apart two sessions of one recipient.
TextMessagePushNotification notification(qint64 userId, qint64 textMessageId,
                                         const QString &deviceToken = QStringLiteral("token"))
{
    // Only the recipient, message and device token vary between tests; the other fields are fixed.
    return TextMessagePushNotification(ClientType::Android, QStringLiteral("Author"),
                                       QStringLiteral("Body"), deviceToken, 0, "server", userId, 7,
                                       textMessageId, false, QByteArray());
}

// The message in its updated form, read by the given users.
TextMessage readBy(qint64 textMessageId, const QList<qint64> &readerIds)
{
    // Builds read timestamps with the same fixed time for each reader. An empty list gives a
    // message that no one has read.
    TextMessageProperties properties;
    TextMessageReadTimestamps readers;
    for (qint64 readerId : readerIds)
        readers.insert(readerId, 1'700'000'000'000);
    properties.setTextMessageReadTimestamps(readers);
    return TextMessage(textMessageId, 1, 7, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                       QStringLiteral("hello"), properties, 1, 2);
}

class TextMessagePushNotificationQueueTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // Most tests use the default limit; the drop test rebuilds the queue with a limit of 3.
        useQueueOf(PushServiceSettings::DefaultMaxQueuedPushes);
    }

    void useQueueOf(qsizetype maxEntries)
    {
        // The queue listens to the engine's events, which is how an update can cancel entries.
        // Calling this again replaces the queue and drops anything still pending in the old one.
        m_queue = std::make_unique<TextMessagePushNotificationQueue>(
            &m_engine,
            [this](const TextMessagePushNotification &sent) {
                // For example, user 2, message 10 and device "phone2" gives "2:10/phone2", while
                // device "token" gives "2:10".
                m_sent.append(QStringLiteral("%1:%2%3")
                                  .arg(sent.userId())
                                  .arg(sent.textMessageId())
                                  .arg(sent.deviceToken() == "token"
                                           ? QString()
                                           : QLatin1Char('/') + sent.deviceToken()));
            },
            maxEntries, nullptr);
    }

    // Everything handed on by a sweep at this moment.
    QStringList sweep()
    {
        // Cleared first, so each call returns only what this sweep sent.
        m_sent.clear();
        m_queue->sendPendingNotifications();
        return m_sent;
    }

    void updated(const QList<TextMessage> &messages)
    {
        TextMessageSet set;
        for (const TextMessage &message : messages)
            set.insert(message);
        // Emits an update event with the same set passed for both of its set arguments.
        emit m_engine.engineEvent(engine::TextMessagesUpdatedEngineEvent(set, set));
    }

    ManualClock m_clock;
    engine_fakes::InMemoryEngine m_engine;
    std::unique_ptr<TextMessagePushNotificationQueue> m_queue;
    QStringList m_sent;
};

TEST_F(TextMessagePushNotificationQueueTest,
       EntryLeavesAtFiveSecondsLatestQueuedFirstWithinAMillisecond)
{
    m_queue->enqueue(notification(2, 10));
    m_clock.advance(1);
    m_queue->enqueue(notification(3, 11));
    m_queue->enqueue(notification(4, 11));
    m_queue->enqueue(notification(5, 11));

    // Entry 2:10 was queued at time 0 and the other three at 1. The clock now reads DelayMillis -
    // 1, so nothing is due yet.
    m_clock.advance(TextMessagePushNotificationQueue::DelayMillis - 2);
    EXPECT_EQ(sweep(), QStringList());
    m_clock.advance(1);
    // At exactly DelayMillis since it was queued, 2:10 is due. A second sweep at the same time
    // sends nothing more.
    EXPECT_EQ(sweep(), QStringList {"2:10"});
    EXPECT_EQ(sweep(), QStringList());
    m_clock.advance(1);
    // The three entries queued in the same millisecond leave latest queued first.
    EXPECT_EQ(sweep(), (QStringList {"5:11", "4:11", "3:11"}));
    EXPECT_EQ(m_queue->pendingCount(), 0);
}

TEST_F(TextMessagePushNotificationQueueTest, SweepCatchesUpOnEverythingOverdue)
{
    for (qint64 messageId : {1, 2, 3}) {
        m_queue->enqueue(notification(2, messageId));
        m_clock.advance(1000);
    }
    m_clock.advance(60'000);
    // The entries were queued at 0, 1000 and 2000 ms, and all are overdue by 63000, so one sweep
    // sends all three oldest first.
    EXPECT_EQ(sweep(), (QStringList {"2:1", "2:2", "2:3"}));
}

// Pending: users 2 and 3 for message 10 (user 2 on two phones), user 2 for
// message 11. The update event removes what a case names; the rest leaves
// when due, in the order of queuing reversed.
TEST_F(TextMessagePushNotificationQueueTest, UpdateShowingTheRecipientAsReaderCancelsOnlyThatEntry)
{
    const struct
    {
        const char *name;
        QList<TextMessage> updated;
        QStringList leaving;
    } cases[] = {
        {"reader of the message", {readBy(10, {3})}, {"2:11", "2:10/phone2", "2:10"}},
        {"reader with two phones", {readBy(10, {2})}, {"2:11", "3:10"}},
        {"two messages in one event", {readBy(10, {2, 3}), readBy(11, {2})}, {}},
        {"the author's read only", {readBy(10, {1})}, {"2:11", "3:10", "2:10/phone2", "2:10"}},
        {"reader of another message",
         {readBy(12, {2, 3})},
         {"2:11", "3:10", "2:10/phone2", "2:10"}},
        {"no reader", {readBy(10, {})}, {"2:11", "3:10", "2:10/phone2", "2:10"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_queue->enqueue(notification(2, 10));
        m_queue->enqueue(notification(2, 10, QStringLiteral("phone2")));
        m_queue->enqueue(notification(3, 10));
        m_queue->enqueue(notification(2, 11));
        // The update arrives 1 ms before the entries are due; the next millisecond makes
        // everything left due.
        m_clock.advance(4999);
        updated(testCase.updated);
        m_clock.advance(1);
        EXPECT_EQ(sweep(), testCase.leaving);
        // Each case must empty the queue, so the next case starts from the same four entries.
        EXPECT_EQ(m_queue->pendingCount(), 0);
    }
}

// Only an update of the message cancels, not another event that carries it.
TEST_F(TextMessagePushNotificationQueueTest, OtherEventsCancelNothing)
{
    m_queue->enqueue(notification(2, 10));
    TextMessageSet set;
    set.insert(readBy(10, {2}));
    // A created event carries the message with user 2 as reader, yet the entry still leaves when
    // due.
    emit m_engine.engineEvent(engine::TextMessagesCreatedEngineEvent(set, true));
    m_clock.advance(TextMessagePushNotificationQueue::DelayMillis);
    EXPECT_EQ(sweep(), QStringList {"2:10"});
}

// A full queue drops its oldest entry for each new one, and says so once a
// minute with the count; a dropped entry is not cancelled or sent later.
TEST_F(TextMessagePushNotificationQueueTest, AFullQueueDropsTheOldestWithACountedLineAMinute)
{
    useQueueOf(3);
    const QString dropped = "pushes of new messages dropped since the last such line, the "
                            "oldest first: at most 3 may wait (\"maxQueuedPushes\").";
    // With room for 3, the fourth enqueue drops 2:10 and the fifth drops 3:11. Only the first drop
    // logs at once, with count 1; the second is counted for the next line.
    m_queue->enqueue(notification(2, 10));
    m_clock.advance(1);
    m_queue->enqueue(notification(3, 11));
    m_queue->enqueue(notification(4, 11));
    m_queue->enqueue(notification(5, 11));
    m_queue->enqueue(notification(6, 12));
    EXPECT_EQ(m_queue->pendingCount(), 3);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "1 " + dropped), 1);
    // Both entries named here were already dropped, so the update removes nothing from what is
    // left.
    updated({readBy(10, {2}), readBy(11, {3})});
    m_clock.advance(TextMessagePushNotificationQueue::DelayMillis);
    EXPECT_EQ(sweep(), (QStringList {"6:12", "5:11", "4:11"}));

    // A minute later, four entries into an empty queue of three drop 7:13. The next line reports
    // 2, which is that drop plus the one held over from 3:11.
    m_clock.advance(60'000);
    for (qint64 userId : {7, 8, 9, 10})
        m_queue->enqueue(notification(userId, 13));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "2 " + dropped), 1);
    EXPECT_EQ(logs().linesOfType(QtWarningMsg).size(), 2);
    m_clock.advance(TextMessagePushNotificationQueue::DelayMillis);
    EXPECT_EQ(sweep(), (QStringList {"10:13", "9:13", "8:13"}));
}

} // namespace
