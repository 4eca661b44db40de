/*
 * Converts epoch milliseconds to UTC QDateTime values and formats them in UTC.
 */
#include "prime/UtcTime.h"

#include <QTimeZone>

QDateTime utcMillisToDateTime(qint64 millis)
{
    return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc());
}

QString utcMillisToString(qint64 millis, const QString &format)
{
    return utcMillisToDateTime(millis).toString(format);
}
