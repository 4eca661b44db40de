#pragma once

#include <QString>
#include <QtGlobal>

// A range of two UTC timestamps in milliseconds since the epoch.
class TimeRange
{
public:
    TimeRange() = default; // the null range, 0 to 0
    TimeRange(qint64 startUtcMillis, qint64 endUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 startUtcMillis() const { return m_startUtcMillis; }
    qint64 endUtcMillis() const { return m_endUtcMillis; }

    // "Jan 1, 1970 00:00:00 - Jan 2, 1970 00:00:00", in UTC.
    QString toString() const;

    friend bool operator==(const TimeRange &, const TimeRange &) = default;

private:
    bool m_isNull = true;
    qint64 m_startUtcMillis = 0;
    qint64 m_endUtcMillis = 0;
};
