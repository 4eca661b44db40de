/*
 * Turns the held OpenSSL certificate and key into Qt's types. Each is written as PEM into a memory
 * BIO and parsed back by Qt, with the key's algorithm taken from its OpenSSL base type.
 */
#include "impl/OpenSslCertificatePair.h"

#include <openssl/bio.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

namespace qtaux_network_impl {

namespace {

// Runs a writer on a fresh memory BIO and copies out what it wrote, but only when the writer
// returns 1. A BIO that cannot be made, or a failed write, gives an empty array.
template<typename Write>
QByteArray writeToMemory(Write write)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return {};
    QByteArray text;
    if (write(bio) == 1) {
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        text = QByteArray(data, qsizetype(size));
    }
    BIO_free(bio);
    return text;
}

// Any key type other than these four, such as an Ed25519 key, is reported to Qt as opaque.
QSsl::KeyAlgorithm keyAlgorithm(const EVP_PKEY *key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
        return QSsl::Rsa;
    case EVP_PKEY_DSA:
        return QSsl::Dsa;
    case EVP_PKEY_EC:
        return QSsl::Ec;
    case EVP_PKEY_DH:
        return QSsl::Dh;
    default:
        return QSsl::Opaque;
    }
}

} // namespace

// Frees whatever the pair still holds. Both free functions accept null, so a pair that was never
// filled is fine.
OpenSslCertificatePair::~OpenSslCertificatePair()
{
    X509_free(certificate);
    EVP_PKEY_free(key);
}

SslCertificate OpenSslCertificatePair::toSslCertificate() const
{
    const QByteArray certificatePem = writeToMemory(
            [this](BIO *bio) { return PEM_write_bio_X509(bio, certificate); });
    const QByteArray keyPem = writeToMemory([this](BIO *bio) {
        // No cipher and no passphrase are given, so the PEM holds the key unencrypted.
        return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
    return SslCertificate(QSslCertificate(certificatePem, QSsl::Pem),
                          QSslKey(keyPem, keyAlgorithm(key), QSsl::Pem, QSsl::PrivateKey));
}

} // namespace qtaux_network_impl
