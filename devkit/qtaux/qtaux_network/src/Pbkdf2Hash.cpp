#include "Pbkdf2Hash.h"

#include "impl/OpenSsl.h"

#include "misc/RandomUtil.h"

#include <QDebug>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace {

constexpr QLatin1StringView scheme("pbkdf2-sha256");
constexpr QLatin1Char separator('$');
constexpr int saltSize = 16;
constexpr int hashSize = 32;
// The bounds a stored text must keep to be checked at all.
constexpr int maxEncodedSize = 256;

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray decodeBase64(const QString &text)
{
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool parse(const QString &text, Parts *parts)
{
    if (text.size() > maxEncodedSize)
        return false;
    const QStringList fields = text.split(separator);
    if (fields.size() != 4 || fields.at(0) != scheme)
        return false;
    bool isNumber = false;
    parts->iterations = fields.at(1).toInt(&isNumber);
    if (!isNumber || parts->iterations < 1 || parts->iterations > Pbkdf2Hash::maxIterations)
        return false;
    parts->salt = decodeBase64(fields.at(2));
    parts->hash = decodeBase64(fields.at(3));
    return !parts->salt.isEmpty() && parts->hash.size() >= 16;
}

// Empty on failure.
QByteArray pbkdf2(const QByteArray &secret, const QByteArray &salt, int iterations, int size)
{
    qtaux_network_impl::loadOpenSslDefaultProvider();
    QByteArray hash(size, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                          reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), size,
                          reinterpret_cast<unsigned char *>(hash.data()))
        != 1) {
        qCritical().noquote() << "PBKDF2 failed:"
                              << qtaux_network_impl::takeOpenSslErrorLines().join(u"; ");
        return {};
    }
    return hash;
}

} // namespace

QString Pbkdf2Hash::derive(const QByteArray &secret, int iterations)
{
    iterations = std::clamp(iterations, 1, maxIterations);
    const QByteArray salt = RandomUtil::randomBytes(saltSize);
    const QByteArray hash = pbkdf2(secret, salt, iterations, hashSize);
    if (hash.isEmpty())
        return {};
    return scheme + separator + QString::number(iterations) + separator
        + QString::fromLatin1(salt.toBase64()) + separator + QString::fromLatin1(hash.toBase64());
}

bool Pbkdf2Hash::verify(const QByteArray &secret, const QString &text)
{
    Parts parts;
    if (!parse(text, &parts))
        return false;
    const QByteArray hash = pbkdf2(secret, parts.salt, parts.iterations, int(parts.hash.size()));
    return hash.size() == parts.hash.size()
        && CRYPTO_memcmp(hash.constData(), parts.hash.constData(), size_t(hash.size())) == 0;
}

bool Pbkdf2Hash::isWellFormed(const QString &text)
{
    Parts parts;
    return parse(text, &parts);
}
