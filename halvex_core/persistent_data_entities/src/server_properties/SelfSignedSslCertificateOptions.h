#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// The self-signed certificate and key that the server generated for itself.
class SelfSignedSslCertificateOptions
{
public:
    SelfSignedSslCertificateOptions() = default;
    SelfSignedSslCertificateOptions(const QByteArray &caCertificateInPem,
                                    const QByteArray &privateKeyInPem);

    bool isNull() const { return m_isNull; }
    const QByteArray &caCertificateInPem() const { return m_caCertificateInPem; }
    const QByteArray &privateKeyInPem() const { return m_privateKeyInPem; }

    bool operator==(const SelfSignedSslCertificateOptions &other) const = default;

    // The null record is the empty blob and back.
    static SelfSignedSslCertificateOptions fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

    QString toString() const;

private:
    struct BlobEntries;

    bool m_isNull = true;
    QByteArray m_caCertificateInPem;
    QByteArray m_privateKeyInPem;
};

} // namespace persistent_data_entities
