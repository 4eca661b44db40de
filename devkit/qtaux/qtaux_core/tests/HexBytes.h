#pragma once

#include <QByteArray>

// "04 02 01" -> the three bytes; keeps byte examples readable in tests.
inline QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}
