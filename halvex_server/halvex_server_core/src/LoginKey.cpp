/*
 * Turns a user name, or a user name with a source key, into a 128-bit key. The name is normalized
 * to NFKC, its whitespace runs simplified and its case folded, then hashed with SHA-256. The first
 * 16 bytes of the hash are read as two big-endian 64-bit halves. toBytes writes the halves back in
 * the same order, so fromBytes(key.toBytes()) gives the same key.
 */
#include "LoginKey.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace halvex_server_core {

namespace {

constexpr qsizetype loginKeySize = 16;

QString foldedUserName(const QString &userName)
{
    return userName.normalized(QString::NormalizationForm_KC).simplified().toCaseFolded();
}

} // namespace

LoginKey LoginKey::ofAccount(const QString &userName)
{
    return fromBytes(
        QCryptographicHash::hash(foldedUserName(userName).toUtf8(), QCryptographicHash::Sha256));
}

LoginKey LoginKey::ofPair(const QString &userName, const QByteArray &sourceKey)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(foldedUserName(userName).toUtf8());
    // A zero byte between name and source keeps name "ab" with source "c" apart from name "a" with
    // source "bc"; without it both would hash "abc".
    hash.addData(QByteArrayView("\0", 1));
    hash.addData(sourceKey);
    return fromBytes(hash.result());
}

LoginKey LoginKey::fromBytes(const QByteArray &bytes)
{
    // A SHA-256 result always has 32 bytes; only shorter input from other callers gets the zero
    // key.
    if (bytes.size() < loginKeySize)
        return {};
    return {qFromBigEndian<quint64>(bytes.constData()),
            qFromBigEndian<quint64>(bytes.constData() + 8)};
}

QByteArray LoginKey::toBytes() const
{
    QByteArray bytes(loginKeySize, Qt::Uninitialized);
    qToBigEndian(high, bytes.data());
    qToBigEndian(low, bytes.data() + 8);
    return bytes;
}

} // namespace halvex_server_core
