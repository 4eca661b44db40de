/*
 * Times messages with one QElapsedTimer: onProcessingStarted restarts it and onProcessingFinished
 * reads it, so the two calls must pair up with no other message between them. Totals build up per
 * type in a hash until the dump timer logs and clears them.
 */
#include "impl/NetworkMessageProcessorStats.h"

#include "prime/GreenTimer.h"

#include <QDebug>
#include <QStringList>

#include <algorithm>

namespace network_message_processor_impl {

using client_server_protocol::NetworkMessageType;

NetworkMessageProcessorStats::NetworkMessageProcessorStats(QObject *parent)
    : QObject(parent)
    , m_dumpTimer(new GreenTimer(this))
{
    connect(m_dumpTimer, &GreenTimer::timeout, this, &NetworkMessageProcessorStats::dump);
    m_dumpTimer->startWithInterval(dumpIntervalMillis);
}

void NetworkMessageProcessorStats::onProcessingStarted()
{
    m_clock.restart();
}

void NetworkMessageProcessorStats::onProcessingFinished(const NetworkMessageType &type)
{
    record(type, m_clock.nsecsElapsed());
}

void NetworkMessageProcessorStats::record(const NetworkMessageType &type, qint64 elapsedNanos)
{
    // At 51,000,000 ns or more, the message is logged in whole milliseconds: 51,900,000 ns prints
    // 51.
    if (elapsedNanos >= slowMessageNanos)
        qWarning() << elapsedNanos / 1000000 << "millis elapsed by" << type.name();
    Counter &counter = m_counters[type.toInt16()];
    ++counter.count;
    counter.totalNanos += elapsedNanos;
}

void NetworkMessageProcessorStats::dump()
{
    QList<std::pair<qint16, Counter>> counters;
    for (auto it = m_counters.cbegin(); it != m_counters.cend(); ++it)
        counters.append({it.key(), it.value()});
    // Sorted by total time, largest first; each record reads name:count:millis.
    std::sort(counters.begin(), counters.end(), [](const auto &a, const auto &b) {
        return a.second.totalNanos > b.second.totalNanos;
    });
    QStringList records;
    for (const auto &[type, counter] : counters) {
        records.append(NetworkMessageType::fromInt16Value(type).name() + QLatin1Char(':')
                       + QString::number(counter.count) + QLatin1Char(':')
                       + QString::number(counter.totalNanos / 1000000));
    }
    // Cleared after each dump, so each line covers only the interval since the last one.
    m_counters.clear();
    qDebug() << QStringLiteral("NetworkMessageProcessorStats[") + records.join(QStringLiteral(", "))
                    + QLatin1Char(']');
}

} // namespace network_message_processor_impl
