/*
 * Wrappers over QString's number conversions that copy the value out only when ok is true.
 */
#include "misc/NumberParsing.h"

bool parseUInt16(const QString &text, quint16 *out, int base)
{
    bool ok = false;
    // Out-of-range text fails too: "70000" leaves *out unchanged.
    const quint16 value = text.toUShort(&ok, base);
    if (ok)
        *out = value;
    return ok;
}

bool parseInt64(const QString &text, qint64 *out, int base)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, base);
    if (ok)
        *out = value;
    return ok;
}
