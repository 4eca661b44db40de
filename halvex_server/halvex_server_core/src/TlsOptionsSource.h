#pragma once

#include "server_properties/SelfSignedSslCertificateOptions.h"
#include "server_properties/ServerSslOptions.h"

#include <QObject>

namespace halvex_server_core {

// Where the certificate manager finds the stored TLS options and keeps the
// self-signed certificate it makes: the server properties of the database.
class TlsOptionsSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The administrator's certificate; the null record when none is stored.
    virtual persistent_data_entities::ServerSslOptions serverSslOptions() const = 0;
    // The null record when none is stored.
    virtual persistent_data_entities::SelfSignedSslCertificateOptions
    selfSignedSslCertificateOptions() const = 0;
    virtual void setSelfSignedSslCertificateOptions(
            const persistent_data_entities::SelfSignedSslCertificateOptions &options) = 0;

signals:
    // After any change of the stored administrator's options.
    void serverSslOptionsChanged();
};

} // namespace halvex_server_core
