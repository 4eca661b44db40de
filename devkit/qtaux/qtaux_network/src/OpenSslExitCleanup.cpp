/*
 * Asks OpenSSL, at its first initialisation, not to register its exit handler.
 */
#include "OpenSslExitCleanup.h"

#include <openssl/crypto.h>

bool OpenSslExitCleanup::leaveToTheSystem()
{
    return OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
}
