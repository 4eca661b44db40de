#pragma once

#include <QString>

namespace persistent_data_entities {

// Mean latency and jitter of one session's recent round trips.
class PingScore
{
public:
    PingScore() = default;
    PingScore(qint16 latencyInMillis, qint16 jitterInMillis);

    qint16 latencyInMillis() const { return m_latencyInMillis; }
    qint16 jitterInMillis() const { return m_jitterInMillis; }

    bool operator==(const PingScore &other) const = default;

    QString toString() const;

private:
    qint16 m_latencyInMillis = 0;
    qint16 m_jitterInMillis = 0;
};

} // namespace persistent_data_entities
