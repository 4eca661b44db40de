#pragma once

#include <QByteArray>

// Expected bytes as the tests write them by hand: hex digits, spaces allowed
// between the octets.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}
