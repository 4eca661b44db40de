#pragma once

#include <QtGlobal>

struct bio_st;
struct ssl_st;

namespace qtaux_network_impl {

// Lends a connection its thread's OpenSSL BIO over a non-blocking TCP
// descriptor for the OpenSSL calls made while the binding lives. Every
// connection of a thread shares that one BIO instead of holding its own; a
// connection moved to another thread takes that thread's BIO at its next
// binding.
//
// Unlike OpenSSL's own socket BIO, writing to a connection the peer has reset
// fails with EPIPE instead of raising SIGPIPE, which would end the process.
// The descriptor is never closed by it.
//
// Every OpenSSL call that may read or write the socket, and SSL_get_error
// after it, must be made inside a binding, and nothing else may use the BIO
// in between: its retry and end-of-stream flags tell about the last call
// only. Outside every binding the BIO reads and writes no descriptor, so a
// call made unbound fails (EBADF) rather than reaching another connection.
// Bindings nest: one that ends gives the BIO back to the binding it
// interrupted.
class TlsSocketBioBinding
{
public:
    TlsSocketBioBinding(ssl_st *ssl, int descriptor);
    ~TlsSocketBioBinding();

    // False when OpenSSL had no memory for the thread's BIO: the connection
    // then has none that it may use, and must make no such call.
    bool isBound() const { return m_bio != nullptr; }

private:
    Q_DISABLE_COPY_MOVE(TlsSocketBioBinding)

    bio_st *m_bio = nullptr;
    void *m_interruptedData = nullptr;
};

} // namespace qtaux_network_impl
