#pragma once

#include "prime/Clock.h"

#include <QElapsedTimer>

// Wall time from the system, intervals from the monotonic clock.
class SystemClock : public Clock
{
public:
    SystemClock();

    qint64 utcMillis() const override;
    qint64 monotonicMillis() const override;

private:
    QElapsedTimer m_monotonic;
};
