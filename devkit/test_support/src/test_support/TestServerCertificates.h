#pragma once

#include "SslCertificate.h"

namespace test_support {

// Two fixed self-signed server certificates with 4096-bit RSA keys, of the
// kind the server makes for itself, for tests that need a server certificate
// but do not test how one is made: making such a key costs seconds of CPU.
// They are read once per process; null only when OpenSSL cannot read them.
const SslCertificate &testServerCertificate();
const SslCertificate &otherTestServerCertificate();

} // namespace test_support
