#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>

#include <memory>

struct ssl_ctx_st;

namespace qtaux_network_impl {

struct TlsServerContextFree
{
    void operator()(ssl_ctx_st *context) const;
};

using TlsServerContext = std::unique_ptr<ssl_ctx_st, TlsServerContextFree>;

// The one OpenSSL context that every TLS socket of a listener shares: the
// certificate with its key, TLS 1.2 and 1.3 at OpenSSL's default ciphers, no
// session resumption, the system's authorities for certificates that clients
// send, and record buffers released while a connection is idle.
// Null when OpenSSL refuses the pair (a key that does not match, say); errors
// then gets OpenSSL's error lines.
TlsServerContext newTlsServerContext(const QSslCertificate &certificate, const QSslKey &key,
                                     QStringList *errors);

} // namespace qtaux_network_impl
