// The delayed queue of new-message pushes with many entries pending: the cost
// of queuing and sending one entry in a steady state, the cost of one update
// event by the number pending (it should not grow with it), and the heap
// bytes per pending entry.

#include "TextMessagePushNotification.h"
#include "PushServiceSettings.h"
#include "impl/TextMessagePushNotificationQueue.h"

#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "engine_fakes/InMemoryEngine.h"
#include "prime/ManualClock.h"
#include "text_messages/TextMessage.h"
#include "text_messages/TextMessageSet.h"

#include "BenchmarkApplication.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <vector>

using namespace persistent_data_entities;
using push_notification_sender_impl::TextMessagePushNotificationQueue;

namespace {

constexpr qint64 recipientsPerMessage = 10;

// As the fan-out builds them: title and body shared by all recipients of a
// message, a device token of each session's own.
class Pushes
{
public:
    TextMessagePushNotification next()
    {
        const qint64 messageId = m_count / recipientsPerMessage;
        const qint64 userId = m_count % recipientsPerMessage;
        ++m_count;
        return TextMessagePushNotification(ClientType::Android, m_title, m_body,
                                           m_token.arg(m_count), 0, m_serverId, userId, 7,
                                           messageId, false, m_key);
    }

private:
    qint64 m_count = 0;
    QString m_title = QStringLiteral("Ann Example");
    QString m_body = QString(120, QLatin1Char('b'));
    QString m_token = QStringLiteral("fcm-registration-token-%1-") + QString(140, QLatin1Char('t'));
    QByteArray m_serverId = QByteArray(16, 's');
    QByteArray m_key = QByteArray(32, 'k');
};

struct Bench
{
    Bench()
    {
        ensureBenchmarkApplication();
        queue = std::make_unique<TextMessagePushNotificationQueue>(
            &engine, [this](const TextMessagePushNotification &) { ++sent; },
            PushServiceSettings::DefaultMaxQueuedPushes, nullptr);
    }

    ManualClock clock;
    engine_fakes::InMemoryEngine engine;
    std::unique_ptr<TextMessagePushNotificationQueue> queue;
    Pushes pushes;
    qint64 sent = 0;
};

// Each iteration is one millisecond: as many entries are queued as leave,
// so that range(0) stay pending.
void BM_EnqueueAndSweep(benchmark::State &state)
{
    Bench bench;
    const qint64 perMillisecond = state.range(0) / TextMessagePushNotificationQueue::DelayMillis;
    for (qint64 millis = 0; millis < TextMessagePushNotificationQueue::DelayMillis; ++millis) {
        for (qint64 i = 0; i < perMillisecond; ++i)
            bench.queue->enqueue(bench.pushes.next());
        bench.clock.advance(1);
    }
    for (auto _ : state) {
        for (qint64 i = 0; i < perMillisecond; ++i)
            bench.queue->enqueue(bench.pushes.next());
        bench.clock.advance(1);
        bench.queue->sendPendingNotifications();
    }
    state.SetItemsProcessed(state.iterations() * perMillisecond);
    state.counters["pending"] = double(bench.queue->pendingCount());
}
BENCHMARK(BM_EnqueueAndSweep)->Arg(100'000);

// One update event per iteration, for a message whose every recipient read
// it; the queue is refilled, outside the timing, when all are cancelled.
void BM_CancelPerUpdatedMessage(benchmark::State &state)
{
    Bench bench;
    const qint64 messageCount = state.range(0) / recipientsPerMessage;
    std::vector<engine::TextMessagesUpdatedEngineEvent> events;
    TextMessageProperties properties;
    TextMessageReadTimestamps readers;
    for (qint64 userId = 0; userId < recipientsPerMessage; ++userId)
        readers.insert(userId, 1);
    properties.setTextMessageReadTimestamps(readers);
    for (qint64 messageId = 0; messageId < messageCount; ++messageId) {
        const TextMessageSet set(TextMessage(messageId, 99, 7, 0, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, QStringLiteral("x"),
                                             properties, 1, 1));
        events.emplace_back(set, set);
    }
    const auto refill = [&bench, &state] {
        bench.pushes = Pushes();
        for (qint64 i = 0; i < state.range(0); ++i)
            bench.queue->enqueue(bench.pushes.next());
    };
    refill();
    std::size_t next = 0;
    for (auto _ : state) {
        if (next == events.size()) {
            state.PauseTiming();
            refill();
            next = 0;
            state.ResumeTiming();
        }
        bench.queue->onEngineEvent(events[next++]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CancelPerUpdatedMessage)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

// Heap bytes per pending entry, records included.
void BM_MemoryPerEntry(benchmark::State &state)
{
    for (auto _ : state) {
        Bench bench;
        const std::size_t before = mallinfo2().uordblks;
        for (qint64 i = 0; i < state.range(0); ++i)
            bench.queue->enqueue(bench.pushes.next());
        state.counters["bytes_per_entry"]
            = double(mallinfo2().uordblks - before) / double(state.range(0));
    }
}
BENCHMARK(BM_MemoryPerEntry)->Arg(100'000)->Iterations(1);

} // namespace
