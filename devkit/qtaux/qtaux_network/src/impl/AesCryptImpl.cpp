/*
 * Encrypts and decrypts byte arrays with AES-256 in counter mode through one OpenSSL cipher
 * context made at construction. Encryption takes an IV from a batch of random IVs, refilled only
 * when used up, and puts it before the ciphertext; decryption reads the IV from the first IvLength
 * bytes. The last key used is kept, so a repeated key skips the key schedule, and it is wiped at
 * destruction. On any failure the error is logged and the result is left untouched.
 */
#include "impl/AesCryptImpl.h"

#include "impl/OpenSsl.h"

#include <QDebug>

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/rand.h>

#include <cstring>

namespace qtaux_network_impl {

namespace {

// Room for what a final step may add beyond the input for any cipher mode.
constexpr int FinalBlockReserve = 32;

} // namespace

AesCryptImpl::AesCryptImpl()
{
    loadOpenSslDefaultProvider();
    m_ctx = EVP_CIPHER_CTX_new();
    if (!m_ctx) {
        printError("Failed to create cipher context.");
        return;
    }
    // The cipher is chosen here without key or IV; later inits pass a null cipher, so the context
    // keeps AES-256-CTR.
    if (EVP_CipherInit_ex(m_ctx, EVP_aes_256_ctr(), nullptr, nullptr, nullptr, 0) != 1)
        printError("Failed to init cipher context.");
}

AesCryptImpl::~AesCryptImpl()
{
    if (m_ctx)
        EVP_CIPHER_CTX_free(m_ctx);
    // Wipes the kept key so it does not linger in freed memory.
    OPENSSL_cleanse(m_key.data(), m_key.size());
}

void AesCryptImpl::cipherData(const QByteArray &data, const QByteArray &key, QByteArray *result,
                              int encrypt)
{
    if (!m_ctx) {
        qCritical() << "m_ctx == nullptr";
        return;
    }
    if (key.size() != KeyLength) {
        qCritical() << "Invalid crypt key size.";
        return;
    }
    // Decryption needs at least the IV; input of exactly IvLength bytes decrypts to an empty
    // result.
    if (data.isEmpty() || (!encrypt && data.size() < IvLength)) {
        qCritical() << "Insufficient input data";
        return;
    }

    // Sized for every case, then truncated: encrypting 100 bytes allocates 100 + IvLength + 32 and
    // keeps IvLength + 100.
    QByteArray buffer(data.size() + IvLength + FinalBlockReserve, Qt::Uninitialized);
    auto *bufferBytes = reinterpret_cast<unsigned char *>(buffer.data());
    const auto *dataBytes = reinterpret_cast<const unsigned char *>(data.constData());
    const unsigned char *iv = nullptr;
    const unsigned char *input = nullptr;
    int inputLength = 0;
    unsigned char *output = nullptr;
    if (encrypt) {
        // On encryption the IV goes at the start of the buffer, and the ciphertext follows it.
        if (!takeIv(bufferBytes))
            return;
        iv = bufferBytes;
        input = dataBytes;
        inputLength = int(data.size());
        output = bufferBytes + IvLength;
    } else {
        iv = dataBytes;
        input = dataBytes + IvLength;
        inputLength = int(data.size()) - IvLength;
        output = bufferBytes;
    }

    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    if (!initKeyAndIv(keyBytes, iv, encrypt))
        return;
    int updateLength = 0;
    if (EVP_CipherUpdate(m_ctx, output, &updateLength, input, inputLength) != 1) {
        printError("Failed to process data.");
        return;
    }
    int finalLength = 0;
    if (EVP_CipherFinal_ex(m_ctx, output + updateLength, &finalLength) != 1) {
        printError("Failed to pad data.");
        return;
    }
    // Only the encrypted result keeps the IV prefix.
    buffer.truncate((encrypt ? IvLength : 0) + updateLength + finalLength);
    *result = buffer;
}

bool AesCryptImpl::takeIv(unsigned char *iv)
{
    // IVs are taken from the end of the batch backward: after a refill the first take copies slot
    // IvsPerRefill - 1 and the last takes slot 0, then the next call refills.
    if (m_ivsLeft == 0) {
        if (RAND_bytes(m_ivs.data(), int(m_ivs.size())) != 1) {
            printError("Failed to generate IV");
            return false;
        }
        m_ivsLeft = IvsPerRefill;
    }
    --m_ivsLeft;
    memcpy(iv, m_ivs.data() + m_ivsLeft * IvLength, IvLength);
    return true;
}

// Counter mode runs the key schedule of encryption in both directions, so a
// kept key stays right when only the direction changes.
bool AesCryptImpl::initKeyAndIv(const unsigned char *key, const unsigned char *iv, int encrypt)
{
    const bool isKeptKey = m_hasKey && CRYPTO_memcmp(m_key.data(), key, KeyLength) == 0;
    if (EVP_CipherInit_ex(m_ctx, nullptr, nullptr, isKeptKey ? nullptr : key, iv, encrypt) != 1) {
        // A failed init must not let a later call trust the kept key.
        m_hasKey = false;
        printError("Failed to init context with key and IV.");
        return false;
    }
    if (!isKeptKey) {
        memcpy(m_key.data(), key, KeyLength);
        m_hasKey = true;
    }
    return true;
}

bool AesCryptImpl::setPaddingEnabled(bool enabled)
{
    if (!m_ctx) {
        qCritical() << "m_ctx == nullptr";
        return false;
    }
    if (EVP_CIPHER_CTX_set_padding(m_ctx, enabled ? 1 : 0) != 1) {
        printError("Failed to set padding mode.");
        return false;
    }
    return true;
}

QByteArray AesCryptImpl::generateKey()
{
    // Loads the provider itself because it uses no cipher context; it returns an empty array when
    // the random source fails.
    loadOpenSslDefaultProvider();
    QByteArray key(KeyLength, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeyLength) != 1) {
        printError("Failed to generate crypt key.");
        return {};
    }
    return key;
}

void AesCryptImpl::printError(const char *message)
{
    // Peeking leaves the error queue as it is; with no queued error, the reason prints as empty
    // and the code as zero.
    const unsigned long code = ERR_peek_last_error();
    const char *reason = code ? ERR_reason_error_string(code) : nullptr;
    qCritical("%s: %s (0x%08lx)", message, reason ? reason : "", code);
}

} // namespace qtaux_network_impl
