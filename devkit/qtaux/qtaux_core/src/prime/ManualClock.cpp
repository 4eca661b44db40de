#include "prime/ManualClock.h"

#include "prime/Clock.h"

#include <atomic>

namespace {

// The clock that Clock::current() hands out while a ManualClock lives. It is
// never destroyed (see ManualClock.h), so a late reader finds it intact.
class ManualReadings final : public Clock
{
public:
    qint64 utcMillis() const override { return m_utcMillis.load(); }
    qint64 monotonicMillis() const override { return m_monotonicMillis.load(); }

    std::atomic<qint64> m_utcMillis {0};
    std::atomic<qint64> m_monotonicMillis {0};

    // Returns whether the readings were in force before.
    bool setInstalled(bool installed)
    {
        return install(installed ? this : nullptr) == this;
    }
};

ManualReadings &readings()
{
    static ManualReadings *const readings = new ManualReadings;
    return *readings;
}

} // namespace

ManualClock::ManualClock(qint64 utcMillis, qint64 monotonicMillis)
    : m_previousUtcMillis(readings().m_utcMillis.exchange(utcMillis))
    , m_previousMonotonicMillis(readings().m_monotonicMillis.exchange(monotonicMillis))
{
    m_wasInstalled = readings().setInstalled(true);
}

ManualClock::~ManualClock()
{
    readings().m_utcMillis = m_previousUtcMillis;
    readings().m_monotonicMillis = m_previousMonotonicMillis;
    readings().setInstalled(m_wasInstalled);
}

qint64 ManualClock::utcMillis() const
{
    return readings().m_utcMillis.load();
}

qint64 ManualClock::monotonicMillis() const
{
    return readings().m_monotonicMillis.load();
}

void ManualClock::advance(qint64 millis)
{
    readings().m_utcMillis += millis;
    readings().m_monotonicMillis += millis;
}

void ManualClock::setUtcMillis(qint64 utcMillis)
{
    readings().m_utcMillis = utcMillis;
}
