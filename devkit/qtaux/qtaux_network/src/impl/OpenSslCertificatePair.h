#pragma once

#include "SslCertificate.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace qtaux_network_impl {

// Scratch holder of one OpenSSL certificate and key, freed when it goes away.
class OpenSslCertificatePair
{
public:
    OpenSslCertificatePair() = default;
    ~OpenSslCertificatePair();
    OpenSslCertificatePair(const OpenSslCertificatePair &) = delete;
    OpenSslCertificatePair &operator=(const OpenSslCertificatePair &) = delete;

    // Both are PEM round trips: the key goes over unencrypted.
    SslCertificate toSslCertificate() const;

    X509 *certificate = nullptr;
    EVP_PKEY *key = nullptr;
};

} // namespace qtaux_network_impl
