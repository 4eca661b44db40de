/*
 * Issues a loopback certificate from the test authority and stores its PEM certificate and key,
 * enabled, as the server's TLS options through the engine.
 */
#include "LoadCertificate.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "server_properties/ServerSslOptions.h"
#include "test_support/TestCertificateAuthority.h"

namespace load_certificate {

void seedP256Certificate(engine::Engine *engine)
{
    const SslCertificate certificate = TestCertificateAuthority().issueForLoopback(-1, 30);
    engine->serverPropertyEngine()->setServerSslOptions(persistent_data_entities::ServerSslOptions(
            true, QString::fromLatin1(certificate.certificate().toPem()),
            QString::fromLatin1(certificate.key().toPem()), QString()));
}

} // namespace load_certificate
