#pragma once

#include <QByteArray>

#include <openssl/evp.h>

#include <array>

namespace qtaux_network_impl {

class AesCryptImpl
{
public:
    AesCryptImpl();
    ~AesCryptImpl();
    AesCryptImpl(const AesCryptImpl &) = delete;
    AesCryptImpl &operator=(const AesCryptImpl &) = delete;

    // encrypt is 1 or 0; *result stays empty unless every step succeeds.
    void cipherData(const QByteArray &data, const QByteArray &key, QByteArray *result,
                    int encrypt);
    bool setPaddingEnabled(bool enabled);

    static QByteArray generateKey();
    // One critical line "message: reason (0x........)" for the newest queued
    // OpenSSL error, which stays in the queue.
    static void printError(const char *message);

private:
    static constexpr int KeyLength = 32;
    static constexpr int IvLength = 16;
    static constexpr int IvsPerRefill = 64;

    // False after printError.
    bool takeIv(unsigned char *iv);
    bool initKeyAndIv(const unsigned char *key, const unsigned char *iv, int encrypt);

    EVP_CIPHER_CTX *m_ctx = nullptr;
    // The key whose schedule the context holds: a run of calls under one key (a
    // session's datagrams) then only sets the IV. Wiped when the object goes.
    std::array<unsigned char, KeyLength> m_key {};
    bool m_hasKey = false;
    // Fresh IVs drawn from the random generator in one call, each handed out
    // once: a generator call costs as much as 1 KiB of its output.
    std::array<unsigned char, IvLength * IvsPerRefill> m_ivs {};
    int m_ivsLeft = 0;
};

} // namespace qtaux_network_impl
