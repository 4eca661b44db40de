/*
 * Makes the self-signed certificate on the first call, and returns that same one afterwards.
 */
#include "SharedCertificate.h"

const SslCertificate &sharedSelfSignedCertificate()
{
    static const SslCertificate certificate = SslCertificate::createSelfSigned(nullptr);
    return certificate;
}
