/*
 * Holds a latency and jitter pair, in milliseconds, and prints both for logs.
 */
#include "measurements/PingScore.h"

#include "prime/ToStringBuilder.h"

namespace persistent_data_entities {

// Stores both values as given, with no range check.
PingScore::PingScore(qint16 latencyInMillis, qint16 jitterInMillis)
    : m_latencyInMillis(latencyInMillis)
    , m_jitterInMillis(jitterInMillis)
{
}

QString PingScore::toString() const
{
    return ToStringBuilder(QStringLiteral("PingScore"))
        .addInt("m_latencyInMillis", m_latencyInMillis)
        .addInt("m_jitterInMillis", m_jitterInMillis)
        .toString();
}

} // namespace persistent_data_entities
