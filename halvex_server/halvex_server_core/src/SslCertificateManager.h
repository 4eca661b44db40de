#pragma once

#include "SslCertificate.h"

#include "server_properties/SelfSignedSslCertificateOptions.h"

#include <QObject>

namespace halvex_server_core {

class TlsOptionsSource;

// Chooses the certificate and key that the TLS listener serves: the
// administrator's when it is switched on and loads, otherwise the stored
// self-signed one, otherwise a new self-signed one that is stored at once.
// A self-signed certificate that cannot be made ends the process with exit
// code 1.
class SslCertificateManager : public QObject
{
    Q_OBJECT

public:
    // Chooses at once; that first choice is announced to nobody.
    SslCertificateManager(TlsOptionsSource *tlsOptionsSource, QObject *parent);

    const SslCertificate &sslCertificate() const { return m_sslCertificate; }

    // The stored form of a self-signed certificate: its certificate and key
    // in PEM, as the manager keeps the one it makes.
    static persistent_data_entities::SelfSignedSslCertificateOptions
    storedFormOf(const SslCertificate &certificate);

signals:
    // After the certificate was replaced by a different one.
    void changed();

private slots:
    void refreshSslCertificate();

private:
    SslCertificate getOrCreateSelfSignedSslCertificate();
    SslCertificate recreateSelfSignedSslCertificate();
    void replaceWith(const SslCertificate &sslCertificate);

    TlsOptionsSource *m_tlsOptionsSource;
    SslCertificate m_sslCertificate;
};

} // namespace halvex_server_core
