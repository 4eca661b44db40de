/*
 * Keeps each pending push in two containers that must stay in step. m_entries is ordered by
 * DueKey, owns the notifications and sets the order for the sweep and the overflow drop.
 * m_entriesByMessage holds the same DueKeys under message id and user id, so a read finds its
 * entries without a scan. enqueue adds to both, and the sweep, dropOldest and cancelRead each
 * remove from both, with the DueKey linking the two.
 */
#include "impl/TextMessagePushNotificationQueue.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/TextMessagesUpdatedEngineEvent.h"
#include "prime/Clock.h"
#include "prime/GreenTimer.h"
#include "text_messages/TextMessage.h"

#include <limits>

namespace push_notification_sender_impl {

TextMessagePushNotificationQueue::TextMessagePushNotificationQueue(engine::Engine *engine,
                                                                   Delivery deliver,
                                                                   qsizetype maxEntries,
                                                                   QObject *parent)
    : QObject(parent)
    , m_deliver(std::move(deliver))
    , m_maxEntries(maxEntries)
    , m_overflowLog(QStringLiteral("pushes of new messages"), QStringLiteral("maxQueuedPushes"))
{
    connect(engine, &engine::Engine::engineEvent, this,
            &TextMessagePushNotificationQueue::onEngineEvent);
    // The timer is a child of the queue, so Qt deletes it with the queue and the sweeps stop.
    auto *timer = new GreenTimer(this);
    connect(timer, &GreenTimer::timeout, this,
            &TextMessagePushNotificationQueue::sendPendingNotifications);
    timer->startWithInterval(SweepIntervalMillis);
}

void TextMessagePushNotificationQueue::enqueue(const TextMessagePushNotification &notification)
{
    if (pendingCount() >= m_maxEntries)
        dropOldest();
    // Sequences 1, 2, 3 become -1, -2, -3. Two pushes queued in the same millisecond t share due
    // time t + 5000, and the later one sorts first. Each key is unique, so emplace never finds it
    // taken.
    const DueKey due {Clock::current().utcMillis() + DelayMillis, -++m_sequence};
    m_entries.emplace(due, notification);
    m_entriesByMessage.insert(
        MessageKey {notification.textMessageId(), notification.userId(), due});
}

// Of the entries due first, the one queued first sorts last.
void TextMessagePushNotificationQueue::dropOldest()
{
    // Example: with keys {t, -2}, {t, -1} and {t + 3, -3}, lower_bound of {t + 1, min} finds {t +
    // 3, -3}. The key before it, {t, -1}, is the one queued first of those due at t.
    const qint64 earliest = m_entries.begin()->first.dueUtcMillis;
    const auto oldest = std::prev(
        m_entries.lower_bound(DueKey {earliest + 1, std::numeric_limits<qint64>::min()}));
    const TextMessagePushNotification &notification = oldest->second;
    // The index entry goes first, because notification and the key are read from the node that the
    // next erase destroys.
    m_entriesByMessage.erase(
        MessageKey {notification.textMessageId(), notification.userId(), oldest->first});
    m_entries.erase(oldest);
    m_overflowLog.dropped(m_maxEntries);
}

void TextMessagePushNotificationQueue::sendPendingNotifications()
{
    const qint64 now = Clock::current().utcMillis();
    while (!m_entries.empty() && m_entries.begin()->first.dueUtcMillis <= now) {
        // Extracting gives entry ownership of the node, so notification stays valid after leaving
        // the map. Both containers are rid of it before m_deliver runs.
        auto entry = m_entries.extract(m_entries.begin());
        const TextMessagePushNotification &notification = entry.mapped();
        m_entriesByMessage.erase(
            MessageKey {notification.textMessageId(), notification.userId(), entry.key()});
        m_deliver(notification);
    }
}

void TextMessagePushNotificationQueue::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::TextMessagesUpdated)
        return;
    for (const persistent_data_entities::TextMessage &message :
         static_cast<const engine::TextMessagesUpdatedEngineEvent &>(event).textMessages())
        cancelRead(message);
}

void TextMessagePushNotificationQueue::cancelRead(
    const persistent_data_entities::TextMessage &message)
{
    const auto &readers = message.properties().textMessageReadTimestamps();
    // A message nobody has read cancels nothing.
    if (readers.isEmpty())
        return;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    // The lowest user id and lowest due key put the iterator on this message's first index entry,
    // if it has any.
    auto it = m_entriesByMessage.lower_bound(
        MessageKey {message.textMessageId(), lowest, DueKey {lowest, lowest}});
    while (it != m_entriesByMessage.end() && it->textMessageId == message.textMessageId()) {
        if (readers.contains(it->userId)) {
            // Erasing by key removes the one map entry that this DueKey names.
            m_entries.erase(it->due);
            it = m_entriesByMessage.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace push_notification_sender_impl

#include "moc_TextMessagePushNotificationQueue.cpp"
