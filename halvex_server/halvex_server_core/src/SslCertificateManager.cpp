/*
 * Keeps the TLS certificate in step with the server SSL options. The constructor subscribes to
 * option changes and chooses a certificate once. Each refresh tries the administrator's CA
 * certificate when it is switched on, then falls back to the stored self-signed pair, then to a
 * newly made pair that is saved at once. replaceWith emits changed() only when the result differs,
 * so a refresh that yields an equal certificate stays silent.
 */
#include "SslCertificateManager.h"

#include "TlsOptionsSource.h"

#include <QDebug>

#include <cstdlib>

namespace halvex_server_core {

using persistent_data_entities::SelfSignedSslCertificateOptions;
using persistent_data_entities::ServerSslOptions;

SslCertificateManager::SslCertificateManager(TlsOptionsSource *tlsOptionsSource, QObject *parent)
    : QObject(parent)
    , m_tlsOptionsSource(tlsOptionsSource)
{
    connect(m_tlsOptionsSource, &TlsOptionsSource::serverSslOptionsChanged, this,
            &SslCertificateManager::refreshSslCertificate);
    // The first refresh fills m_sslCertificate before the constructor returns, so sslCertificate()
    // holds a chosen certificate from the start.
    refreshSslCertificate();
}

void SslCertificateManager::refreshSslCertificate()
{
    const ServerSslOptions options = m_tlsOptionsSource->serverSslOptions();
    // When the CA flag is off, no loading is tried and the self-signed path is taken directly.
    if (options.isUseCaCertificateForSsl()) {
        const SslCertificate loaded = SslCertificate::fromPem(
                options.caCertificateInPem().toUtf8(), options.caCertificatePrivateKey().toUtf8(),
                options.privateKeyPassword().toUtf8(), nullptr);
        if (!loaded.isNull()) {
            qDebug() << "SSL certificate loaded successfully from ServerSslOptions";
            replaceWith(loaded);
            return;
        }
        // A failed load is logged and falls through to the self-signed certificate, so the
        // listener still serves a certificate.
        qCritical() << "Cannot create SSL certificate from ServerSslOptions";
    }
    replaceWith(getOrCreateSelfSignedSslCertificate());
}

void SslCertificateManager::replaceWith(const SslCertificate &sslCertificate)
{
    // An equal certificate leaves the state as it is and emits nothing.
    if (sslCertificate == m_sslCertificate)
        return;
    m_sslCertificate = sslCertificate;
    emit changed();
}

SslCertificate SslCertificateManager::getOrCreateSelfSignedSslCertificate()
{
    const SelfSignedSslCertificateOptions stored
            = m_tlsOptionsSource->selfSignedSslCertificateOptions();
    // Null stored options mean nothing was saved yet, so a pair is generated and saved.
    if (stored.isNull())
        return recreateSelfSignedSslCertificate();
    qDebug() << "Reading the saved self-signed SSL certificate from local storage...";
    const QList<QSslCertificate> certificates
            = QSslCertificate::fromData(stored.caCertificateInPem(), QSsl::Pem);
    // The key is read as an RSA private key in PEM with an empty pass phrase. A key the Qt parser
    // cannot read this way comes out null, and a new certificate is made.
    const QSslKey key(stored.privateKeyInPem(), QSsl::Rsa, QSsl::Pem, QSsl::PrivateKey,
                      QByteArray());
    if (certificates.isEmpty() || key.isNull()) {
        qCritical() << "Invalid self-signed SSL certificate from local storage. Creating new one.";
        return recreateSelfSignedSslCertificate();
    }
    qDebug() << "The saved self-signed SSL certificate successfully read from local storage.";
    // Only the first certificate in the stored PEM is used. Any further certificates are ignored.
    return SslCertificate(certificates.first(), key);
}

SelfSignedSslCertificateOptions SslCertificateManager::storedFormOf(const SslCertificate &certificate)
{
    return {certificate.certificate().toPem(), certificate.key().toPem()};
}

SslCertificate SslCertificateManager::recreateSelfSignedSslCertificate()
{
    qDebug() << "Creating a new self-signed SSL certificate...";
    QStringList errors;
    const SslCertificate created = SslCertificate::createSelfSigned(&errors);
    if (created.isNull()) {
        qCritical().noquote() << "Cannot create self-signed SSL certificate. Errors:"
                              << errors.join(QStringLiteral("; "));
        // Returning here would leave the manager without a usable certificate, so the process ends
        // instead.
        std::exit(1);
    }
    // The new pair is saved before it is returned, so a later refresh or restart reads it back
    // instead of generating another.
    m_tlsOptionsSource->setSelfSignedSslCertificateOptions(storedFormOf(created));
    qDebug() << "A new self-signed SSL certificate created successfully.";
    return created;
}

} // namespace halvex_server_core

#include "moc_SslCertificateManager.cpp"
#include "moc_TlsOptionsSource.cpp"
