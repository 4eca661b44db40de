#pragma once

#include "SslCertificate.h"

#include <memory>

// A certificate authority of the test's own, made in memory with P-256 keys,
// and the server certificates it issues for the loopback address.
class TestCertificateAuthority
{
public:
    TestCertificateAuthority();
    ~TestCertificateAuthority();

    // Null when OpenSSL failed.
    const QSslCertificate &certificate() const;
    // For IP 127.0.0.1, valid from validFromDays to validUntilDays counted
    // from now (negative days lie in the past); null when OpenSSL failed.
    SslCertificate issueForLoopback(int validFromDays = -1, int validUntilDays = 2) const;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
    QSslCertificate m_certificate;
};
