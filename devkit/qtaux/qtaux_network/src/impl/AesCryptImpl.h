#pragma once

#include <QByteArray>

#include <openssl/evp.h>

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
    EVP_CIPHER_CTX *m_ctx = nullptr;
};

} // namespace qtaux_network_impl
