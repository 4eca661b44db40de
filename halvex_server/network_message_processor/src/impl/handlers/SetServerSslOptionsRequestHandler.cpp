/*
 * Validates and stores the server's TLS options sent by an administrator. Cloud mode is refused
 * outright. Otherwise the private key and its password are merged with the stored ones. When the
 * options ask to use the CA certificate, the merged certificate, key and password must parse
 * before anything is stored.
 */
#include "impl/handlers/SetServerSslOptionsRequestHandler.h"

#include "HalvexServer.h"

#include "messages/server_administration/SetServerSslOptionsResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "SslCertificate.h"
#include "server_properties/ServerSslOptions.h"

#include <QStringList>

namespace network_message_processor_impl {

using namespace client_server_protocol;
using persistent_data_entities::ServerSslOptions;

namespace {

// Empty when the certificate can serve; otherwise why not.
QString certificateProblem(const ServerSslOptions &sent)
{
    // The checks run in order and stop at the first problem, so an empty certificate is reported
    // even when the key is empty too.
    if (sent.caCertificateInPem().isEmpty())
        return QStringLiteral("SSL Certificate is empty");
    if (sent.caCertificatePrivateKey().isEmpty())
        return QStringLiteral("SSL Private Key is empty");
    QStringList errors;
    // Parse errors collect in errors. Only a null certificate turns them into the answer, joined
    // with "; ".
    const SslCertificate certificate = SslCertificate::fromPem(
            sent.caCertificateInPem().toUtf8(), sent.caCertificatePrivateKey().toUtf8(),
            sent.privateKeyPassword().toUtf8(), &errors);
    if (certificate.isNull())
        return errors.join(QStringLiteral("; "));
    return QString();
}

} // namespace

client_server_protocol::Response *SetServerSslOptionsRequestHandler::handle()
{
    // The refusal comes before the store is read, so nothing changes in cloud mode.
    if (server()->settings().isCloudModeEnabled())
        return new SetServerSslOptionsResponse(
                request().requestId(),
                ResponseError(QStringLiteral("Setting SSL options on a cloud server doesn't make sense")));
    engine::ServerPropertyEngine *properties = engine()->serverPropertyEngine();
    const ServerSslOptions stored = properties->serverSslOptions();
    // Administrators never see the key: what they write back without one
    // keeps the stored key.
    const QString privateKey = request().serverSslOptions().caCertificatePrivateKey().isEmpty()
            ? stored.caCertificatePrivateKey()
            : request().serverSslOptions().caCertificatePrivateKey();
    // The password follows the flag rather than emptiness. With the flag set, even an empty
    // password replaces the stored one; with it clear, the sent password is ignored.
    const QString password = request().changePrivateKeyPassword()
            ? request().serverSslOptions().privateKeyPassword()
            : stored.privateKeyPassword();
    const ServerSslOptions sent = request().serverSslOptions().withSecrets(privateKey, password);
    // With isUseCaCertificateForSsl false, the certificate is not checked at all, and the options
    // are stored with the merged secrets.
    if (sent.isUseCaCertificateForSsl()) {
        const QString problem = certificateProblem(sent);
        if (!problem.isEmpty())
            return new SetServerSslOptionsResponse(request().requestId(), ResponseError(problem));
    }
    // Reached only when the options passed the check or do not use the certificate.
    properties->setServerSslOptions(sent);
    return new SetServerSslOptionsResponse(request().requestId(), ResponseError());
}

} // namespace network_message_processor_impl
