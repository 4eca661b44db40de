#pragma once

#include <QDateTime>
#include <QString>

// Records keep points in time as UTC milliseconds since the Unix epoch.
QDateTime utcMillisToDateTime(qint64 millis);
// Formatted in UTC, whatever the machine's time zone.
QString utcMillisToString(qint64 millis, const QString &format);
