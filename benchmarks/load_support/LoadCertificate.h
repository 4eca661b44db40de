#pragma once

namespace engine {
class Engine;
}

namespace load_certificate {

// Stores a fresh ECDSA P-256 certificate for 127.0.0.1 as the server's own,
// so that every connection of a load runs TLS 1.3 with it: the set-up the
// figures compare against. Without it the server signs each handshake with
// its self-signed RSA-4096 key, which alone costs a core about 4 ms.
// The engine must outlive the call; the server must be made after it.
void seedP256Certificate(engine::Engine *engine);

} // namespace load_certificate
