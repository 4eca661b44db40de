#pragma once

#include "TextMessagePushNotification.h"
#include "impl/PushOverflowLog.h"

#include <QObject>

#include <functional>
#include <map>
#include <set>

namespace engine {
class Engine;
class EngineEvent;
} // namespace engine

namespace persistent_data_entities {
class TextMessage;
}

namespace push_notification_sender_impl {

// The pushes of new messages, held 5000 ms so that a recipient who reads the
// message meanwhile gets none. A sweep every 500 ms hands on every entry that
// is due (an entry due exactly now included): those due earlier first, and
// of those queued in the same millisecond the later first. An update of a
// message (TextMessagesUpdated) drops the entries of the readers it shows;
// it costs the entries of that message, not all pending ones. At most
// maxEntries are held: beyond, the oldest is dropped (one counted warning a
// minute). Due times follow Clock::current(). Entries live in memory only.
// Main thread only.
class TextMessagePushNotificationQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DelayMillis = 5000;
    static constexpr qint64 SweepIntervalMillis = 500;

    using Delivery = std::function<void(const TextMessagePushNotification &)>;

    // Listens to the engine's events, which must outlive the queue; due
    // entries go to deliver.
    TextMessagePushNotificationQueue(engine::Engine *engine, Delivery deliver,
                                     qsizetype maxEntries, QObject *parent);

    void enqueue(const TextMessagePushNotification &notification);
    qsizetype pendingCount() const { return qsizetype(m_entries.size()); }

public slots:
    void sendPendingNotifications();
    void onEngineEvent(const engine::EngineEvent &event);

private:
    // Due time, then the reverse order of queuing.
    struct DueKey
    {
        qint64 dueUtcMillis;
        qint64 reverseSequence;
        auto operator<=>(const DueKey &) const = default;
    };
    // The entries of one message, by recipient.
    struct MessageKey
    {
        qint64 textMessageId;
        qint64 userId;
        DueKey due;
        auto operator<=>(const MessageKey &) const = default;
    };

    void cancelRead(const persistent_data_entities::TextMessage &message);
    void dropOldest();

    Delivery m_deliver;
    qsizetype m_maxEntries;
    PushOverflowLog m_overflowLog;
    std::map<DueKey, TextMessagePushNotification> m_entries;
    std::set<MessageKey> m_entriesByMessage;
    qint64 m_sequence = 0;
};

} // namespace push_notification_sender_impl
