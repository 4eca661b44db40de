#pragma once

#include <QByteArray>

#include <memory>

namespace qtaux_network_impl {
class AesCryptImpl;
}

// AES-256-CTR with a fresh random 16-byte IV in front of every ciphertext:
// output = IV + ciphertext, as long as the plaintext plus 16. Nothing is
// authenticated, so a wrong key decrypts to bytes of the right length.
// One instance must not be used by two threads at once.
class AesCrypt
{
public:
    AesCrypt();
    ~AesCrypt();
    AesCrypt(const AesCrypt &) = delete;
    AesCrypt &operator=(const AesCrypt &) = delete;

    // Empty on any failure (after one critical log line).
    QByteArray encrypt(const QByteArray &data, const QByteArray &key);
    QByteArray decrypt(const QByteArray &data, const QByteArray &key);
    bool setPaddingEnabled(bool enabled);

    // 32 bytes from the OpenSSL random generator; empty on failure.
    static QByteArray generateKey();

private:
    std::unique_ptr<qtaux_network_impl::AesCryptImpl> m_impl;
};
