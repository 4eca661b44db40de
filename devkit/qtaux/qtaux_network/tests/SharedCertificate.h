#pragma once

#include "SslCertificate.h"

// One self-signed certificate per test binary: a 4096-bit key takes seconds.
const SslCertificate &sharedSelfSignedCertificate();
