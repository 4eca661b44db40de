/*
 * Keeps a sliding window of confirmed frame records for one stream and derives the delay growth
 * ratio from them. Staleness is measured on the monotonic clock, so changes of the wall clock do
 * not affect it. The samples carry UTC times from the server and from the receiver.
 */
#include "SvcReceiverStatistics.h"

#include "prime/Clock.h"

#include <algorithm>

namespace halvex_server_core {

namespace {

// How much longer the receiver took than the sender over one span, or no
// value when the span has no sending time.
bool growthOver(const SvcFrameRecord &first, const SvcFrameRecord &last, double *growth)
{
    const qint64 sent = last.sentUtcMillis - first.sentUtcMillis;
    if (sent == 0)
        return false;
    // Example: frames sent 1000 ms apart and confirmed 1100 ms apart give (1100 − 1000) / 1000 =
    // 0.1.
    const qint64 confirmed = last.clientUtcTimestampInMillis - first.clientUtcTimestampInMillis;
    *growth = double(confirmed - sent) / double(sent);
    return true;
}

} // namespace

SvcReceiverStatistics::SvcReceiverStatistics(const QByteArray &userSessionId)
    : m_userSessionId(userSessionId)
    , m_touchedMonotonicMillis(Clock::current().monotonicMillis())
{
}

bool SvcReceiverStatistics::isStale() const
{
    return Clock::current().monotonicMillis() - m_touchedMonotonicMillis > staleAfterMillis;
}

void SvcReceiverStatistics::touch()
{
    m_touchedMonotonicMillis = Clock::current().monotonicMillis();
}

void SvcReceiverStatistics::reset()
{
    touch();
    m_samples.clear();
    m_delayGrowthRatio = 0;
    // A reset returns the stream to all three layers.
    m_level = 3;
}

void SvcReceiverStatistics::setLevel(int level)
{
    m_level = std::clamp(level, 1, 3);
}

void SvcReceiverStatistics::addSample(const SvcFrameRecord &record)
{
    m_samples.append(record);
    const qsizetype count = m_samples.size();
    double growth = 0;
    // The first ratio spans the whole window, from the oldest record to the newest.
    if (count == windowSize) {
        if (growthOver(m_samples.first(), m_samples.last(), &growth))
            m_delayGrowthRatio = growth;
    } else if (count > windowSize) {
        // Beyond 32 records only the newest interval is blended in. Example: a ratio of 0.1 and a
        // new growth of 0.5 give 0.05·0.5 + 0.95·0.1 = 0.12.
        if (growthOver(m_samples[count - 2], m_samples[count - 1], &growth))
            m_delayGrowthRatio = 0.05 * growth + 0.95 * m_delayGrowthRatio;
        // Dropping the oldest record keeps the window at 32 after each later sample.
        m_samples.removeFirst();
    }
}

} // namespace halvex_server_core
