#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The CA-issued certificate that the server may use for TLS instead of its
// self-signed one.
class ServerSslOptions
{
public:
    ServerSslOptions() = default;
    ServerSslOptions(bool isUseCaCertificateForSsl, const QString &caCertificateInPem,
                     const QString &caCertificatePrivateKey, const QString &privateKeyPassword);

    static const ServerSslOptions &defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isUseCaCertificateForSsl() const { return m_isUseCaCertificateForSsl; }
    const QString &caCertificateInPem() const { return m_caCertificateInPem; }
    const QString &caCertificatePrivateKey() const { return m_caCertificatePrivateKey; }
    const QString &privateKeyPassword() const { return m_privateKeyPassword; }

    // The same options with these secrets: empty ones for what leaves the
    // server, the stored ones for a write that left them out.
    ServerSslOptions withSecrets(const QString &caCertificatePrivateKey,
                                 const QString &privateKeyPassword) const;

    bool operator==(const ServerSslOptions &other) const = default;

    static ServerSslOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    // The private key and its password appear only as their lengths.
    QString toString() const;

private:
    struct BlobEntries;

    bool m_isNull = true;
    bool m_isUseCaCertificateForSsl = false;
    QString m_caCertificateInPem;
    QString m_caCertificatePrivateKey;
    QString m_privateKeyPassword;
};

} // namespace persistent_data_entities
