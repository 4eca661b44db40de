#pragma once

#include "SvcFrameRecord.h"

#include <QByteArray>
#include <QList>

namespace halvex_server_core {

// The quality state of one video stream towards one receiver: the number of
// layers forwarded (1 to 3), whether the stream is still active, and the
// delay growth ratio, which tells how much slower the receiver confirms
// frames than the server sent them (0.1: 10% slower). The ratio is 0 until
// 32 confirmations came; then each further one moves it 5% of the way to the
// growth of the newest interval.
class SvcReceiverStatistics
{
public:
    static constexpr int windowSize = 32;
    static constexpr qint64 staleAfterMillis = 10000;

    explicit SvcReceiverStatistics(const QByteArray &userSessionId);

    const QByteArray &userSessionId() const { return m_userSessionId; }
    // Active up to and including 10000 ms after the last touch.
    bool isStale() const;
    bool isActive() const { return !isStale(); }
    void touch();
    void reset();

    int level() const { return m_level; }
    // Clamped to 1..3.
    void setLevel(int level);

    // An interval without sending time (all frames sent in the same
    // millisecond) says nothing about growth and leaves the ratio as it is.
    void addSample(const SvcFrameRecord &record);
    double delayGrowthRatio() const { return m_delayGrowthRatio; }

private:
    QByteArray m_userSessionId;
    qint64 m_touchedMonotonicMillis;
    QList<SvcFrameRecord> m_samples;
    double m_delayGrowthRatio = 0;
    qint32 m_level = 3;
};

} // namespace halvex_server_core
