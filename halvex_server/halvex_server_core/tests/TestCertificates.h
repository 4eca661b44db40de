#pragma once

#include "SslCertificate.h"

#include "server_properties/SelfSignedSslCertificateOptions.h"

// Self-signed certificates made once per test binary: a 4096-bit key takes
// seconds.
const SslCertificate &firstTestCertificate();
const SslCertificate &secondTestCertificate();

persistent_data_entities::SelfSignedSslCertificateOptions storedFormOf(const SslCertificate &certificate);
