/*
 * Turns PEM text, or a newly generated RSA key, into an SslCertificate through OpenSSL. Each
 * factory loads the default provider, fills an OpenSslCertificatePair with an X509 and an
 * EVP_PKEY, and lets the pair convert itself. At the first failed step it returns the null value
 * through failure(), which passes OpenSSL's error lines on.
 */
#include "SslCertificate.h"

#include "impl/OpenSsl.h"
#include "impl/OpenSslCertificatePair.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

using qtaux_network_impl::OpenSslCertificatePair;

namespace {

// 1095 days of 86400 seconds each, added to the time of signing to give notAfter.
constexpr long ValiditySeconds = 94608000; // 1095 days
constexpr size_t RsaKeyBits = 4096;

// Without a callback OpenSSL would prompt on the console for the pass phrase of
// an encrypted key; this one answers with the given bytes, or refuses.
int passPhraseCallback(char *buffer, int size, int, void *userData)
{
    const auto *passPhrase = static_cast<const QByteArray *>(userData);
    // A phrase longer than OpenSSL's buffer is refused rather than cut short, and so is an empty
    // one.
    if (!passPhrase || passPhrase->isEmpty() || passPhrase->size() > size)
        return -1;
    memcpy(buffer, passPhrase->constData(), size_t(passPhrase->size()));
    return int(passPhrase->size());
}

X509 *readCertificate(const QByteArray &pem)
{
    // A read-only view of the PEM bytes; only the first certificate in the text is read, and the
    // caller owns it.
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return certificate;
}

EVP_PKEY *readKey(const QByteArray &pem, const QByteArray &passPhrase)
{
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    if (!bio)
        return nullptr;
    // userData is untyped, hence the const_cast; the callback only reads the phrase.
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, passPhraseCallback,
                                            const_cast<QByteArray *>(&passPhrase));
    BIO_free(bio);
    return key;
}

bool buildSelfSignedCertificate(OpenSslCertificatePair *pair)
{
    // Stored in the pair before any step can fail. No subject is ever set, so the issuer copied
    // from it is empty as well.
    pair->certificate = X509_new();
    X509 *certificate = pair->certificate;
    return certificate && ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1) == 1
            && X509_gmtime_adj(X509_getm_notBefore(certificate), 0)
            && X509_gmtime_adj(X509_getm_notAfter(certificate), ValiditySeconds)
            && X509_set_pubkey(certificate, pair->key) == 1
            && X509_set_issuer_name(certificate, X509_get_subject_name(certificate)) == 1
            && X509_sign(certificate, pair->key, EVP_sha384()) > 0;
}

SslCertificate failure(QStringList *errors)
{
    // Taken whether or not the caller asked for them.
    const QStringList lines = qtaux_network_impl::takeOpenSslErrorLines();
    if (errors)
        errors->append(lines);
    return {};
}

} // namespace

SslCertificate::SslCertificate()
    : m_isNull(true)
    , m_certificate(QByteArray(), QSsl::Pem)
{
}

SslCertificate::SslCertificate(const QSslCertificate &certificate, const QSslKey &key)
    : m_isNull(false)
    , m_certificate(certificate)
    , m_key(key)
{
}

bool SslCertificate::operator==(const SslCertificate &other) const
{
    // Every field counts, so any two null values are equal.
    return m_isNull == other.m_isNull && m_certificate == other.m_certificate
            && m_key == other.m_key;
}

SslCertificate SslCertificate::fromPem(const QByteArray &certificatePem,
                                       const QByteArray &privateKeyPem,
                                       const QByteArray &passPhrase, QStringList *errors)
{
    if (errors)
        errors->clear();
    qtaux_network_impl::loadOpenSslDefaultProvider();
    OpenSslCertificatePair pair;
    // An unreadable certificate fails before the key's pass phrase is tried.
    pair.certificate = readCertificate(certificatePem);
    if (!pair.certificate)
        return failure(errors);
    pair.key = readKey(privateKeyPem, passPhrase);
    if (!pair.key)
        return failure(errors);
    return pair.toSslCertificate();
}

SslCertificate SslCertificate::createSelfSigned(QStringList *errors)
{
    if (errors)
        errors->clear();
    qtaux_network_impl::loadOpenSslDefaultProvider();
    OpenSslCertificatePair pair;
    // The key comes first because the certificate carries its public half and is signed with it.
    pair.key = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", RsaKeyBits);
    if (!pair.key || !buildSelfSignedCertificate(&pair))
        return failure(errors);
    return pair.toSslCertificate();
}
