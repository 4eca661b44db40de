#pragma once

#include <QString>
#include <QtGlobal>

// Text to number conversions that leave *out alone unless the whole text
// converts (same rules as QString::toUShort / toLongLong with the given base).
bool parseUInt16(const QString &text, quint16 *out, int base = 10);
bool parseInt64(const QString &text, qint64 *out, int base = 10);
