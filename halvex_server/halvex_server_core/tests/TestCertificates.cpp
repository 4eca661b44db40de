#include "TestCertificates.h"

const SslCertificate &firstTestCertificate()
{
    static const SslCertificate certificate = SslCertificate::createSelfSigned(nullptr);
    return certificate;
}

const SslCertificate &secondTestCertificate()
{
    static const SslCertificate certificate = SslCertificate::createSelfSigned(nullptr);
    return certificate;
}

persistent_data_entities::SelfSignedSslCertificateOptions storedFormOf(const SslCertificate &certificate)
{
    return {certificate.certificate().toPem(), certificate.key().toPem()};
}
