/*
 * Holds a pair of timestamps and prints both ends with one UTC format.
 */
#include "misc/TimeRange.h"

#include "prime/UtcTime.h"

// Any pair made here is non-null, even 0 to 0, so it differs from the default range under ==.
TimeRange::TimeRange(qint64 startUtcMillis, qint64 endUtcMillis)
    : m_isNull(false)
    , m_startUtcMillis(startUtcMillis)
    , m_endUtcMillis(endUtcMillis)
{
}

QString TimeRange::toString() const
{
    const QString format = QStringLiteral("MMM d, yyyy HH:mm:ss");
    return utcMillisToString(m_startUtcMillis, format) + QStringLiteral(" - ")
        + utcMillisToString(m_endUtcMillis, format);
}
