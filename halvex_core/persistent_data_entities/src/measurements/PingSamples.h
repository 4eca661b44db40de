#pragma once

#include "measurements/PingHistory.h"

namespace persistent_data_entities {

// The ping history as a session keeps it: a value wrapper over the history
// functions, so that the bound and the scoring rule live in one place.
class PingSamples
{
public:
    void append(qint16 roundTripTimeInMillis) { appendPingTime(m_samples, roundTripTimeInMillis); }
    QList<qint16> lastSamples(qint64 maxCount) const { return lastPingTimes(m_samples, maxCount); }
    PingScore pingScore() const { return pingScoreOf(m_samples); }
    const QList<qint16> &samples() const { return m_samples; }

private:
    QList<qint16> m_samples;
};

} // namespace persistent_data_entities
