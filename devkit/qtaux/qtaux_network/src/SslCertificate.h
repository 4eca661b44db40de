#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

// A certificate with its private key, as a TLS server socket is given them.
class SslCertificate
{
public:
    SslCertificate();
    SslCertificate(const QSslCertificate &certificate, const QSslKey &key);

    bool isNull() const { return m_isNull; }
    const QSslCertificate &certificate() const { return m_certificate; }
    const QSslKey &key() const { return m_key; }

    bool operator==(const SslCertificate &other) const;
    bool operator!=(const SslCertificate &other) const { return !(*this == other); }

    // In both, errors may be null; when given it is cleared first and gets
    // OpenSSL's error lines on failure, when the null value is returned.
    static SslCertificate fromPem(const QByteArray &certificatePem,
                                  const QByteArray &privateKeyPem, const QByteArray &passPhrase,
                                  QStringList *errors);
    // RSA 4096, serial 1, empty subject and issuer, valid for 1095 days from
    // now, version 1 without extensions, signed with SHA-384.
    static SslCertificate createSelfSigned(QStringList *errors);

private:
    bool m_isNull;
    QSslCertificate m_certificate;
    QSslKey m_key;
};
