/*
 * Decodes hex two digits at a time and stops at the first bad pair.
 */
#include "prime/ByteArrayUtil.h"

#include <QDebug>

#include <cctype>

bool ByteArrayUtil::fromHex(const QByteArray &hexEncoded, QByteArray *out)
{
    QByteArray bytes;
    // An odd length fails before the loop, and an empty input succeeds with an empty result.
    // Example: "0aFF" gives the bytes 0x0a and 0xff.
    bool ok = hexEncoded.size() % 2 == 0;
    for (qsizetype i = 0; ok && i < hexEncoded.size(); i += 2) {
        const QByteArray pair = hexEncoded.mid(i, 2);
        // toUShort would accept a sign or blanks; only digits may pass.
        ok = std::isxdigit(static_cast<unsigned char>(pair[0]))
            && std::isxdigit(static_cast<unsigned char>(pair[1]));
        if (ok)
            bytes.append(char(pair.toUShort(nullptr, 16)));
    }
    if (!ok) {
        qCritical() << "Wrong hexEncoded arg:" << QString::fromLatin1(hexEncoded);
        return false;
    }
    *out = bytes;
    return true;
}
