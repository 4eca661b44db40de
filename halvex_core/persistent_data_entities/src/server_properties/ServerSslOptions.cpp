/*
 * Holds the settings for using a CA-issued TLS certificate: a switch, the certificate PEM, its
 * private key and the key's password, all stored together in one blob through the shared field
 * list. withSecrets swaps the two secret strings while keeping the switch and the certificate.
 * toString hides the secrets behind their lengths.
 */
#include "server_properties/ServerSslOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct ServerSslOptions::BlobEntries
{
    using O = ServerSslOptions;
    // The private key and its password are part of the stored blob like the other fields; they are
    // hidden only in toString.
    static constexpr std::tuple fields {
        ArgListField {&O::m_isUseCaCertificateForSsl, BoolArg {}},
        ArgListField {&O::m_caCertificateInPem, StringArg {}},
        ArgListField {&O::m_caCertificatePrivateKey, StringArg {}},
        ArgListField {&O::m_privateKeyPassword, StringArg {}},
    };
};

ServerSslOptions::ServerSslOptions(bool isUseCaCertificateForSsl, const QString &caCertificateInPem,
                                   const QString &caCertificatePrivateKey,
                                   const QString &privateKeyPassword)
    : m_isNull(false)
    , m_isUseCaCertificateForSsl(isUseCaCertificateForSsl)
    , m_caCertificateInPem(caCertificateInPem)
    , m_caCertificatePrivateKey(caCertificatePrivateKey)
    , m_privateKeyPassword(privateKeyPassword)
{
}

const ServerSslOptions &ServerSslOptions::defaultOptions()
{
    // Built once on first call: non-null, CA certificate not used, and all strings empty.
    static const ServerSslOptions options(false, {}, {}, {});
    return options;
}

ServerSslOptions ServerSslOptions::withSecrets(const QString &caCertificatePrivateKey,
                                               const QString &privateKeyPassword) const
{
    // Goes through the public constructor, so the result is non-null even when this object is
    // null.
    return ServerSslOptions(m_isUseCaCertificateForSsl, m_caCertificateInPem,
                            caCertificatePrivateKey, privateKeyPassword);
}

ServerSslOptions ServerSslOptions::fromByteArray(const QByteArray &bytes)
{
    return readArgListFields(bytes, BlobEntries::fields, &ServerSslOptions::m_isNull);
}

QByteArray ServerSslOptions::toByteArray() const
{
    return writeArgListFields(*this, BlobEntries::fields);
}

QString ServerSslOptions::toString() const
{
    return ToStringBuilder(QStringLiteral("ServerSslOptions"))
        .addBool("m_isNull", m_isNull)
        .addBool("m_isUseCaCertificateForSsl", m_isUseCaCertificateForSsl)
        .addString("m_caCertificateInPem", m_caCertificateInPem)
        .addInt64("m_caCertificatePrivateKey.length()", m_caCertificatePrivateKey.length())
        .addInt64("m_privateKeyPassword.length()", m_privateKeyPassword.length())
        .toString();
}

} // namespace persistent_data_entities
