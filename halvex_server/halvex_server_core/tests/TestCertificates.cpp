/*
 * Converts a certificate with its key to the PEM pair the server stores.
 */
#include "TestCertificates.h"

persistent_data_entities::SelfSignedSslCertificateOptions storedFormOf(const SslCertificate &certificate)
{
    return {certificate.certificate().toPem(), certificate.key().toPem()};
}
