#include "impl/TlsSocketBioBinding.h"

#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <cstdint>

#include <sys/socket.h>

namespace qtaux_network_impl {

namespace {

constexpr std::intptr_t noSocketDescriptor = -1;

int descriptorOfBio(BIO *bio)
{
    return int(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
}

bool isTransientSocketError(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

int writeToSocketBio(BIO *bio, const char *data, int size)
{
    BIO_clear_retry_flags(bio);
    const ssize_t sent = ::send(descriptorOfBio(bio), data, size_t(size), MSG_NOSIGNAL);
    if (sent < 0 && isTransientSocketError(errno))
        BIO_set_retry_write(bio);
    return int(sent);
}

int readFromSocketBio(BIO *bio, char *data, int size)
{
    BIO_clear_retry_flags(bio);
    const ssize_t received = ::recv(descriptorOfBio(bio), data, size_t(size), 0);
    if (received < 0 && isTransientSocketError(errno))
        BIO_set_retry_read(bio);
    else if (received == 0)
        BIO_set_flags(bio, BIO_FLAGS_IN_EOF);
    return int(received);
}

// OpenSSL asks whether the peer has closed (to tell an end of the stream
// from an error) and flushes after its writes; nothing else is needed.
long controlSocketBio(BIO *bio, int command, long, void *)
{
    switch (command) {
    case BIO_CTRL_EOF:
        return BIO_test_flags(bio, BIO_FLAGS_IN_EOF) ? 1 : 0;
    case BIO_CTRL_FLUSH:
        return 1;
    default:
        return 0;
    }
}

BIO_METHOD *newSocketBioMethod()
{
    BIO_METHOD *method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR,
                                      "tcp socket");
    if (method) {
        BIO_meth_set_write(method, writeToSocketBio);
        BIO_meth_set_read(method, readFromSocketBio);
        BIO_meth_set_ctrl(method, controlSocketBio);
    }
    return method;
}

BIO *newSocketBio()
{
    // Shared by every BIO for the life of the process.
    static BIO_METHOD *const method = newSocketBioMethod();
    BIO *bio = method ? BIO_new(method) : nullptr;
    if (bio) {
        BIO_set_data(bio, reinterpret_cast<void *>(noSocketDescriptor));
        BIO_set_init(bio, 1);
    }
    return bio;
}

// A plain pointer, so that a socket freed after the thread's objects (late
// in its exit) still finds it, or makes one that then stays.
thread_local BIO *t_socketBio = nullptr;

// The thread gives up its reference when it ends; connections that still
// hold the BIO keep it until they take another thread's or are freed.
struct ThreadSocketBioRelease
{
    ~ThreadSocketBioRelease()
    {
        BIO_free(t_socketBio);
        t_socketBio = nullptr;
    }
};

BIO *threadSocketBio()
{
    if (!t_socketBio) {
        t_socketBio = newSocketBio();
        thread_local ThreadSocketBioRelease release;
        Q_UNUSED(release);
    }
    return t_socketBio;
}

// The connection holds a reference for each direction, as SSL_set0_rbio and
// SSL_set0_wbio take one each; they free the BIO it held before.
void giveBioToConnection(SSL *ssl, BIO *bio)
{
    BIO_up_ref(bio);
    SSL_set0_rbio(ssl, bio);
    BIO_up_ref(bio);
    SSL_set0_wbio(ssl, bio);
}

} // namespace

TlsSocketBioBinding::TlsSocketBioBinding(ssl_st *ssl, int descriptor)
    : m_bio(threadSocketBio())
{
    if (!m_bio)
        return;
    if (SSL_get_rbio(ssl) != m_bio)
        giveBioToConnection(ssl, m_bio);
    m_interruptedData = BIO_get_data(m_bio);
    BIO_set_data(m_bio, reinterpret_cast<void *>(std::intptr_t(descriptor)));
    // What the last connection's calls left must not speak for this one.
    BIO_clear_flags(m_bio, BIO_FLAGS_IN_EOF | BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
}

TlsSocketBioBinding::~TlsSocketBioBinding()
{
    if (m_bio)
        BIO_set_data(m_bio, m_interruptedData);
}

} // namespace qtaux_network_impl
