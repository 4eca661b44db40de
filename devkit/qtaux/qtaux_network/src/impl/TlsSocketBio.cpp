/*
 * Builds OpenSSL BIOs that send and receive on a non-blocking TCP descriptor. The descriptor rides
 * in the BIO's data pointer as an integer. Transient errors become OpenSSL retry flags, so
 * SSL_get_error can report a want-read or want-write instead of a failure. A zero-byte receive is
 * recorded as the end of the stream, which the control callback then reports. One method table,
 * made on first use, serves every BIO.
 */
#include "impl/TlsSocketBio.h"

#include <openssl/bio.h>

#include <cerrno>
#include <cstdint>

#include <sys/socket.h>

namespace qtaux_network_impl {

namespace {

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
    // MSG_NOSIGNAL makes a send to a reset peer fail with EPIPE instead of raising SIGPIPE. That
    // failure sets no retry flag, so OpenSSL sees it as an error.
    const ssize_t sent = ::send(descriptorOfBio(bio), data, size_t(size), MSG_NOSIGNAL);
    // For example, EAGAIN on a full send buffer returns -1 with the retry flag set, and OpenSSL
    // reports that it wants to write again.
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

} // namespace

bio_st *newTlsSocketBio(int descriptor)
{
    // Shared by every connection for the life of the process.
    static BIO_METHOD *const method = newSocketBioMethod();
    BIO *bio = method ? BIO_new(method) : nullptr;
    if (bio) {
        BIO_set_data(bio, reinterpret_cast<void *>(std::intptr_t(descriptor)));
        BIO_set_init(bio, 1);
    }
    return bio;
}

} // namespace qtaux_network_impl
