#pragma once

#include "framework/NetworkMessageType.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class GreenTimer;

namespace network_message_processor_impl {

// How long the main thread spends on each message type: a message that
// holds it 51 ms or more is reported at once, and every minute the totals of
// the last minute are logged, slowest type first, then forgotten.
class NetworkMessageProcessorStats : public QObject
{
public:
    static constexpr qint64 slowMessageNanos = 51000000;
    static constexpr qint64 dumpIntervalMillis = 60000;

    explicit NetworkMessageProcessorStats(QObject *parent);

    void onProcessingStarted();
    void onProcessingFinished(const client_server_protocol::NetworkMessageType &type);
    // What onProcessingFinished does with the time it measured.
    void record(const client_server_protocol::NetworkMessageType &type, qint64 elapsedNanos);
    void dump();

private:
    struct Counter
    {
        qint64 count = 0;
        qint64 totalNanos = 0;
    };

    QElapsedTimer m_clock;
    QHash<qint16, Counter> m_counters;
    GreenTimer *m_dumpTimer;
};

} // namespace network_message_processor_impl
