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
    // For the DNS name alone, valid from yesterday until the day after
    // tomorrow: a peer on the loopback address that presents it is not the
    // host it names. Null when OpenSSL failed.
    SslCertificate issueForHostName(const QByteArray &hostName) const;

private:
    SslCertificate issue(const char *commonName, const char *subjectAltName, int validFromDays,
                         int validUntilDays) const;

    struct Keys;
    std::unique_ptr<Keys> m_keys;
    QSslCertificate m_certificate;
};
