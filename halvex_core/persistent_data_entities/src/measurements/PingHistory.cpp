/*
 * Keeps a bounded ping history and derives a score from it. Appending drops the oldest entries
 * past 64, and slicing returns the newest entries. The score's latency is the integer mean of the
 * samples, and its jitter is the integer mean absolute step between neighbours.
 */
#include "measurements/PingHistory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace persistent_data_entities {

namespace {

// A mean of 16-bit samples always fits for latency, but the mean distance
// between samples can reach 65535: saturate instead of wrapping negative.
qint16 clampedToInt16(qint32 value)
{
    return qint16(std::clamp<qint32>(value, std::numeric_limits<qint16>::min(),
                                     std::numeric_limits<qint16>::max()));
}

} // namespace

void appendPingTime(QList<qint16> &history, qint16 millis)
{
    history.append(millis);
    // For a history of 64, one append makes 65 and removes the single oldest entry.
    if (history.size() > maxPingHistoryLength)
        history.remove(0, history.size() - maxPingHistoryLength);
}

QList<qint16> lastPingTimes(const QList<qint16> &history, qint64 count)
{
    if (count <= 0)
        return {};
    if (count >= history.size())
        return history;
    return history.mid(history.size() - count);
}

PingScore pingScoreOf(const QList<qint16> &history)
{
    const qsizetype n = history.size();
    if (n == 0)
        return PingScore(0, 0);
    // One sample has no neighbour, so its jitter is 0.
    if (n == 1)
        return PingScore(history.first(), 0);
    qint32 sum = history.first();
    qint32 distanceSum = 0;
    for (qsizetype i = 1; i < n; ++i) {
        sum += history.at(i);
        distanceSum += std::abs(qint32(history.at(i)) - qint32(history.at(i - 1)));
    }
    // For [10,20,15]: 45/3 gives latency 15, and steps 10+5 give 15/2, so jitter 7, because
    // integer division truncates.
    return PingScore(clampedToInt16(sum / qint32(n)), clampedToInt16(distanceSum / qint32(n - 1)));
}

} // namespace persistent_data_entities
