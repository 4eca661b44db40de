/*
 * Encodes and checks PBKDF2-HMAC-SHA256 texts: parse splits a stored text and bounds its cost,
 * pbkdf2 derives the bytes, and derive and verify wrap the two. The key's inner and outer SHA-256
 * states are made once per derivation and copied for each iteration. An atomic counts verify's
 * derivations.
 */
#include "Pbkdf2Hash.h"

#include "misc/RandomUtil.h"

#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace {

constexpr QLatin1StringView scheme("pbkdf2-sha256");
constexpr QLatin1Char separator('$');
constexpr int saltSize = 16;
constexpr int hashSize = 32;
// The bounds a stored text must keep to be checked at all.
constexpr int maxEncodedSize = 256;

// Relaxed atomic: a count read by verificationCount, with no ordering against anything else.
std::atomic<quint64> verifications{0};

struct Parts
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

QByteArray decodeBase64(const QString &text)
{
    // Any invalid base64 aborts and gives an empty array, which parse then rejects as an empty
    // salt or a short hash.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool parse(const QString &text, Parts *parts)
{
    // Checked before splitting, so an overlong text costs no split or decode.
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
    // A hash under 16 bytes is refused, so a stored text cannot match on a very short comparison.
    return !parts->salt.isEmpty() && parts->hash.size() >= 16;
}

// OpenSSL's own PBKDF2 copies an HMAC context, allocations and all, for every
// iteration, which is over half of a check. Here the key's inner and outer
// SHA-256 states are made once and copied as plain structs: a check at the
// default count takes about 2.3 ms of a core instead of 5. EVP offers no copy
// without allocation, so this uses the SHA-256 calls that OpenSSL 3 marks
// deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

struct HmacSha256Key
{
    SHA256_CTX inner;
    SHA256_CTX outer;
};

HmacSha256Key hmacSha256Key(const QByteArray &key)
{
    // As in HMAC, a key longer than a SHA-256 block is first hashed to 32 bytes; either way the
    // block is zero-padded to the full 64.
    unsigned char block[SHA256_CBLOCK] = {};
    if (key.size() > SHA256_CBLOCK)
        SHA256(reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()), block);
    else
        std::memcpy(block, key.constData(), size_t(key.size()));
    HmacSha256Key states;
    unsigned char pad[SHA256_CBLOCK];
    // The standard HMAC inner and outer pads; from here on each state is only copied.
    for (const auto &[state, mask] : {std::pair{&states.inner, 0x36}, std::pair{&states.outer, 0x5c}}) {
        for (int i = 0; i < SHA256_CBLOCK; ++i)
            pad[i] = block[i] ^ mask;
        SHA256_Init(state);
        SHA256_Update(state, pad, sizeof pad);
    }
    OPENSSL_cleanse(block, sizeof block);
    OPENSSL_cleanse(pad, sizeof pad);
    return states;
}

// Finishes the HMAC whose message went into *inner.
void finishHmacSha256(const HmacSha256Key &key, SHA256_CTX *inner, unsigned char *mac)
{
    SHA256_Final(mac, inner);
    // A copy of the outer state, so the key stays reusable for every iteration.
    SHA256_CTX outer = key.outer;
    SHA256_Update(&outer, mac, SHA256_DIGEST_LENGTH);
    SHA256_Final(mac, &outer);
}

QByteArray pbkdf2(const QByteArray &secret, const QByteArray &salt, int iterations, int size)
{
    HmacSha256Key key = hmacSha256Key(secret);
    QByteArray derived(size, Qt::Uninitialized);
    unsigned char link[SHA256_DIGEST_LENGTH];
    unsigned char sum[SHA256_DIGEST_LENGTH];
    quint32 blockNumber = 1;
    for (int offset = 0; offset < size; offset += SHA256_DIGEST_LENGTH, ++blockNumber) {
        // The PBKDF2 block index as four big-endian bytes; block 1 covers bytes 0 to 31, block 2
        // bytes 32 to 63.
        const unsigned char bigEndianNumber[4] = {uchar(blockNumber >> 24), uchar(blockNumber >> 16),
                                                  uchar(blockNumber >> 8), uchar(blockNumber)};
        SHA256_CTX inner = key.inner;
        SHA256_Update(&inner, salt.constData(), size_t(salt.size()));
        SHA256_Update(&inner, bigEndianNumber, sizeof bigEndianNumber);
        finishHmacSha256(key, &inner, link);
        std::memcpy(sum, link, sizeof sum);
        // U1 is the HMAC of salt and index; each later U is the HMAC of the one before, XORed into
        // sum. With one iteration, sum is U1.
        for (int i = 1; i < iterations; ++i) {
            inner = key.inner;
            SHA256_Update(&inner, link, sizeof link);
            finishHmacSha256(key, &inner, link);
            for (size_t j = 0; j < sizeof sum; ++j)
                sum[j] ^= link[j];
        }
        // The last block may be partial: for a size of 48, block 2 copies only 16 bytes.
        std::memcpy(derived.data() + offset, sum, size_t(std::min<int>(SHA256_DIGEST_LENGTH, size - offset)));
    }
    OPENSSL_cleanse(&key, sizeof key);
    OPENSSL_cleanse(link, sizeof link);
    OPENSSL_cleanse(sum, sizeof sum);
    return derived;
}

#pragma GCC diagnostic pop

} // namespace

QString Pbkdf2Hash::derive(const QByteArray &secret, int iterations)
{
    iterations = std::clamp(iterations, 1, maxIterations);
    const QByteArray salt = RandomUtil::randomBytes(saltSize);
    const QByteArray hash = pbkdf2(secret, salt, iterations, hashSize);
    return scheme + separator + QString::number(iterations) + separator
        + QString::fromLatin1(salt.toBase64()) + separator + QString::fromLatin1(hash.toBase64());
}

bool Pbkdf2Hash::verify(const QByteArray &secret, const QString &text)
{
    Parts parts;
    if (!parse(text, &parts))
        return false;
    // Counted only after the text parses, so a malformed one costs no derivation and adds nothing.
    verifications.fetch_add(1, std::memory_order_relaxed);
    // Derived to the stored hash's length, so a longer stored hash is checked over its whole
    // length.
    const QByteArray hash = pbkdf2(secret, parts.salt, parts.iterations, int(parts.hash.size()));
    return hash.size() == parts.hash.size()
        && CRYPTO_memcmp(hash.constData(), parts.hash.constData(), size_t(hash.size())) == 0;
}

bool Pbkdf2Hash::isWellFormed(const QString &text)
{
    Parts parts;
    return parse(text, &parts);
}

quint64 Pbkdf2Hash::verificationCount()
{
    return verifications.load(std::memory_order_relaxed);
}
