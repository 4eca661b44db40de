/*
 * Holds the installed clock in an atomic pointer. current() falls back to a SystemClock built on
 * first use when none is installed.
 */
#include "prime/Clock.h"

#include "prime/SystemClock.h"

#include <atomic>

namespace {

const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}

std::atomic<const Clock *> s_installedClock {nullptr};

} // namespace

const Clock &Clock::current()
{
    const Clock *clock = s_installedClock.load(std::memory_order_acquire);
    return clock ? *clock : systemClock();
}

const Clock *Clock::install(const Clock *clock)
{
    // The pointer is not owned, so an installed clock must outlive every current() call made while
    // it is in force.
    return s_installedClock.exchange(clock, std::memory_order_acq_rel);
}
