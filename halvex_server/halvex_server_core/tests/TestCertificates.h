#pragma once

#include "SslCertificate.h"

#include "server_properties/SelfSignedSslCertificateOptions.h"

// As the server stores its own certificate.
persistent_data_entities::SelfSignedSslCertificateOptions storedFormOf(const SslCertificate &certificate);
