/*
 * Stores the server's generated CA certificate and private key as two PEM byte arrays and converts
 * them to and from a blob. Unlike its sibling option types, it maps the null object to an empty
 * blob, and an empty blob back to the null object, before the shared field reader and writer are
 * involved.
 */
#include "server_properties/SelfSignedSslCertificateOptions.h"

#include "prime/ToStringBuilder.h"
#include "record_conventions/ArgListFields.h"

namespace persistent_data_entities {

struct SelfSignedSslCertificateOptions::BlobEntries
{
    using O = SelfSignedSslCertificateOptions;
    static constexpr std::tuple fields {
        ArgListField {&O::m_caCertificateInPem, ByteArrayArg {}},
        ArgListField {&O::m_privateKeyInPem, ByteArrayArg {}},
    };
};

SelfSignedSslCertificateOptions::SelfSignedSslCertificateOptions(
    const QByteArray &caCertificateInPem, const QByteArray &privateKeyInPem)
    : m_isNull(false)
    , m_caCertificateInPem(caCertificateInPem)
    , m_privateKeyInPem(privateKeyInPem)
{
}

SelfSignedSslCertificateOptions
SelfSignedSslCertificateOptions::fromByteArray(const QByteArray &bytes)
{
    // An empty blob short-circuits to the default object, which is null, so ServerProperty's
    // normalising keeps an empty blob empty.
    if (bytes.isEmpty())
        return {};
    return readArgListFields(bytes, BlobEntries::fields,
                             &SelfSignedSslCertificateOptions::m_isNull);
}

QByteArray SelfSignedSslCertificateOptions::toByteArray() const
{
    if (m_isNull)
        return {};
    return writeArgListFields(*this, BlobEntries::fields);
}

QString SelfSignedSslCertificateOptions::toString() const
{
    // Only the sizes are shown, so the key bytes never reach the text.
    return ToStringBuilder(QStringLiteral("SelfSignedSslCertificateOptions"))
        .addBool("m_isNull", m_isNull)
        .addInt64("m_caCertificateInPem.size()", m_caCertificateInPem.size())
        .addInt64("m_privateKeyInPem.size()", m_privateKeyInPem.size())
        .toString();
}

} // namespace persistent_data_entities
