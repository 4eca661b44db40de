#pragma once

#include <QtGlobal>

// The one source of "now" for the whole server. Code that stamps records with
// the time reads utcMillis(); code that measures intervals (timers, freeze
// detection, expiry) reads monotonicMillis(), which never steps when the
// wall clock is set. Production code uses the system clock; tests install a
// ManualClock and step it instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since 1970-01-01T00:00:00Z.
    virtual qint64 utcMillis() const = 0;
    // Milliseconds from an arbitrary fixed origin; never decreases.
    virtual qint64 monotonicMillis() const = 0;

    // The clock in force: the system clock unless a test installed another.
    static const Clock &current();

protected:
    // Installs a clock (null puts the system clock back); returns the one in
    // force before. Only ManualClock does this.
    static const Clock *install(const Clock *clock);
};
