#pragma once

#include <QByteArray>

class ByteArrayUtil
{
public:
    ByteArrayUtil() = delete;

    // Strict: an even number of hex digits (either case), nothing else. On
    // failure logs "Wrong hexEncoded arg:" and leaves *out alone.
    static bool fromHex(const QByteArray &hexEncoded, QByteArray *out);
};
