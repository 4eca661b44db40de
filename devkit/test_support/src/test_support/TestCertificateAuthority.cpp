/*
 * Makes a P-256 certificate authority in memory with OpenSSL and issues leaf certificates signed
 * by it. The constructor creates the authority's key and self-signed certificate and keeps both in
 * Keys as OpenSSL objects freed by their deleters; m_certificate holds a Qt copy made from PEM
 * text. Each issue call makes a fresh key, builds and signs a leaf with the authority's key, and
 * hands back certificate and key as Qt objects, again through PEM. Any OpenSSL failure gives null
 * objects instead of an exception.
 */
#include "TestCertificateAuthority.h"

#include <QSslKey>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

// Named, not anonymous: the members of TestCertificateAuthority::Keys have these types.
namespace test_certificate_authority_impl {

// Turns day offsets into the seconds X509_gmtime_adj takes: -1 day becomes -86400, one day before
// now.
constexpr long SecondsPerDay = 86400;

struct EvpKeyDeleter
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct X509Deleter
{
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
using EvpKey = std::unique_ptr<EVP_PKEY, EvpKeyDeleter>;
using X509Certificate = std::unique_ptr<X509, X509Deleter>;

EvpKey newKey()
{
    // Null when OpenSSL cannot make the key; every caller checks for that.
    return EvpKey(EVP_EC_gen("P-256"));
}

bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    // The context names both the issuer and the subject certificate, so an extension value can
    // refer to either.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    const bool added = extension && X509_add_ext(certificate, extension, -1) == 1;
    // X509_add_ext stores its own copy, so ours is freed whether or not it was added; freeing a
    // null extension does nothing.
    X509_EXTENSION_free(extension);
    return added;
}

// Subject CN=commonName; self-signed when issuer is null, else for the
// subject alternative name (e.g. "IP:127.0.0.1").
X509Certificate newCertificate(const char *commonName, const char *subjectAltName, EVP_PKEY *key,
                               X509 *issuer, EVP_PKEY *issuerKey, int validFromDays,
                               int validUntilDays, long serial)
{
    X509Certificate certificate(X509_new());
    X509_NAME *subject = X509_NAME_new();
    // The && chain stops at the first failing call. Version 2 is the zero-based code for an X.509
    // v3 certificate, which extensions require.
    const bool ok = certificate && subject && X509_set_version(certificate.get(), 2) == 1
        && ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial) == 1
        && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), validFromDays * SecondsPerDay)
        && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), validUntilDays * SecondsPerDay)
        && X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                                      0)
            == 1
        && X509_set_subject_name(certificate.get(), subject) == 1
        && X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer) : subject)
            == 1
        && X509_set_pubkey(certificate.get(), key) == 1;
    // The subject name was copied into the certificate, so the local one is freed on both paths.
    X509_NAME_free(subject);
    if (!ok)
        return nullptr;
    X509 *signer = issuer ? issuer : certificate.get();
    // A leaf gets CA:FALSE and its subject alternative name. The authority gets critical CA:TRUE
    // and keyCertSign, so a verifier accepts it as an issuer.
    const bool extended = issuer
        ? addExtension(certificate.get(), signer, NID_basic_constraints, "CA:FALSE")
            && addExtension(certificate.get(), signer, NID_subject_alt_name, subjectAltName)
        : addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign");
    // X509_sign returns the signature length, and 0 or less on error. A leaf is signed with the
    // issuer's key, a self-signed certificate with its own.
    if (!extended || X509_sign(certificate.get(), issuer ? issuerKey : key, EVP_sha256()) <= 0)
        return nullptr;
    return certificate;
}

// The PEM text that write puts into a memory BIO; empty when it fails.
template<typename Write> QByteArray pemFrom(Write write)
{
    BIO *bio = BIO_new(BIO_s_mem());
    QByteArray pem;
    if (bio && write(bio) == 1) {
        char *data = nullptr;
        // The pointer points into the BIO's own buffer, so the bytes are copied into pem before
        // BIO_free releases it.
        const long length = BIO_get_mem_data(bio, &data);
        pem = QByteArray(data, length);
    }
    BIO_free(bio);
    return pem;
}

QByteArray pemOf(X509 *certificate)
{
    return pemFrom([certificate](BIO *bio) { return PEM_write_bio_X509(bio, certificate); });
}

QByteArray pemOf(EVP_PKEY *key)
{
    return pemFrom([key](BIO *bio) {
        // No cipher and no password, so the key is written as unencrypted PEM that QSslKey can
        // read without a passphrase.
        return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    });
}

} // namespace test_certificate_authority_impl

using namespace test_certificate_authority_impl;

// Holds the OpenSSL objects out of the header; m_keys->key signs every leaf this authority issues.
struct TestCertificateAuthority::Keys
{
    EvpKey key;
    X509Certificate certificate;
};

TestCertificateAuthority::TestCertificateAuthority()
    : m_keys(std::make_unique<Keys>())
{
    m_keys->key = newKey();
    if (m_keys->key) {
        // The authority itself is valid from one day ago to two days ahead and takes serial 1.
        m_keys->certificate
            = newCertificate("Control Test CA", nullptr, m_keys->key.get(), nullptr, nullptr, -1,
                             2, 1);
    }
    if (m_keys->certificate)
        m_certificate = QSslCertificate(pemOf(m_keys->certificate.get()), QSsl::Pem);
}

// Defined here, where Keys is complete, because unique_ptr needs the full type to delete it.
TestCertificateAuthority::~TestCertificateAuthority() = default;

const QSslCertificate &TestCertificateAuthority::certificate() const
{
    return m_certificate;
}

SslCertificate TestCertificateAuthority::issueForLoopback(int validFromDays,
                                                          int validUntilDays) const
{
    return issue("127.0.0.1", "IP:127.0.0.1", validFromDays, validUntilDays);
}

SslCertificate TestCertificateAuthority::issueForHostName(const QByteArray &hostName) const
{
    // The temporary "DNS:" + hostName lives until the end of the full expression, so its constData
    // stays valid through the whole issue call.
    return issue(hostName.constData(), ("DNS:" + hostName).constData(), -1, 2);
}

SslCertificate TestCertificateAuthority::issue(const char *commonName, const char *subjectAltName,
                                               int validFromDays, int validUntilDays) const
{
    // Shared by every authority in the process and incremented before use: leaves get serials 2, 3
    // and so on, never the authority's 1.
    static long serial = 1;
    const EvpKey key = newKey();
    // A leaf cannot be signed when the authority failed to build; the result is an empty
    // SslCertificate.
    if (!key || !m_keys->certificate)
        return {};
    const X509Certificate certificate
        = newCertificate(commonName, subjectAltName, key.get(), m_keys->certificate.get(),
                         m_keys->key.get(), validFromDays, validUntilDays, ++serial);
    if (!certificate)
        return {};
    // The key type QSsl::Ec matches the P-256 key from newKey.
    return SslCertificate(QSslCertificate(pemOf(certificate.get()), QSsl::Pem),
                          QSslKey(pemOf(key.get()), QSsl::Ec));
}
