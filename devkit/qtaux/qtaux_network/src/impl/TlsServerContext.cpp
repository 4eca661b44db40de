#include "impl/TlsServerContext.h"

#include "impl/OpenSsl.h"

#include <openssl/crypto.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace qtaux_network_impl {

namespace {

X509 *readCertificate(const QByteArray &pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    X509 *certificate = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    return certificate;
}

// The text is wiped once read: it is the key in clear.
EVP_PKEY *readPrivateKey(QByteArray pem)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(bio);
    OPENSSL_cleanse(pem.data(), size_t(pem.size()));
    return key;
}

bool useCertificateAndKey(SSL_CTX *context, const QSslCertificate &certificate,
                          const QSslKey &key)
{
    X509 *x509 = readCertificate(certificate.toPem());
    EVP_PKEY *privateKey = readPrivateKey(key.toPem());
    const bool isUsed = x509 && privateKey && SSL_CTX_use_certificate(context, x509) == 1
            && SSL_CTX_use_PrivateKey(context, privateKey) == 1
            && SSL_CTX_check_private_key(context) == 1;
    X509_free(x509);
    EVP_PKEY_free(privateKey);
    return isUsed;
}

} // namespace

void TlsServerContextFree::operator()(ssl_ctx_st *context) const
{
    SSL_CTX_free(context);
}

TlsServerContext newTlsServerContext(const QSslCertificate &certificate, const QSslKey &key,
                                     QStringList *errors)
{
    loadOpenSslDefaultProvider();
    TlsServerContext context(SSL_CTX_new(TLS_server_method()));
    const bool isMade = context && SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) == 1
            && useCertificateAndKey(context.get(), certificate, key);
    if (!isMade) {
        if (errors)
            *errors = takeOpenSslErrorLines();
        return {};
    }
    // A peer that drops the connection without a closing alert has only
    // closed it: nothing it sent is lost by that.
    // The server's order of ciphers wins, as with Qt's server sockets.
    SSL_CTX_set_options(context.get(),
                        SSL_OP_IGNORE_UNEXPECTED_EOF | SSL_OP_NO_RENEGOTIATION
                                | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // A certificate that a client sends is checked against the system's
    // authorities, for the log; the store loads them only when one comes.
    SSL_CTX_set_default_verify_paths(context.get());
    // The issuers sent with the certificate are those that the system's
    // authorities give for it, looked up once here: left to each handshake,
    // the lookup read the authorities' folder every time, a fifth of the
    // main thread's work when many clients log in.
    SSL_CTX_build_cert_chain(context.get(), SSL_BUILD_CHAIN_FLAG_UNTRUSTED
                                                    | SSL_BUILD_CHAIN_FLAG_IGNORE_ERROR
                                                    | SSL_BUILD_CHAIN_FLAG_CLEAR_ERROR);
    // No issuer found (a self-signed certificate, say): every connection
    // would copy the empty list, and with no list and no automatic chain
    // (below) the certificate goes alone just the same.
    STACK_OF(X509) *chain = nullptr;
    if (SSL_CTX_get0_chain_certs(context.get(), &chain) == 1 && sk_X509_num(chain) == 0)
        SSL_CTX_clear_chain_certs(context.get());
    SSL_CTX_set_mode(context.get(),
                     SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ENABLE_PARTIAL_WRITE
                             | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_NO_AUTO_CHAIN);
    // Every restart makes new ticket keys, so resumption could only serve
    // a reconnection to the same process; the cache and tickets would cost
    // memory and a ticket per handshake for that.
    SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_OFF);
    SSL_CTX_set_num_tickets(context.get(), 0);
    return context;
}

} // namespace qtaux_network_impl
