/*
 * Checks SslCertificate. createSelfSigned must give a 4096-bit RSA certificate with its key, and
 * the fields are checked through openssl's text dump. fromPem must rebuild an equal value from PEM
 * texts, opening an encrypted key only with the right pass phrase. Unreadable input gives a null
 * value and replaces the error list. Tests that run openssl are skipped under thread sanitizer.
 */
#include "SslCertificate.h"

#include "OpenSslTool.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/TestServerCertificates.h"
#include "test_support/Sanitizers.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

using test_support::LogCapturingTest;

class SslCertificateTest : public LogCapturingTest
{
};

TEST_F(SslCertificateTest, SelfSignedCertificateHasTheAgreedFields)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    // Bracketing the call in seconds means the effective date must fall within the time creation
    // took.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    // Seeded with an entry so that success must leave the list empty rather than only adding
    // nothing.
    QStringList errors{"stale"};
    const SslCertificate created = SslCertificate::createSelfSigned(&errors);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_FALSE(created.isNull());
    EXPECT_TRUE(errors.isEmpty());

    const QSslCertificate &certificate = created.certificate();
    const qint64 notBefore = certificate.effectiveDate().toSecsSinceEpoch();
    EXPECT_GE(notBefore, before);
    EXPECT_LE(notBefore, after);
    EXPECT_EQ(certificate.expiryDate().toSecsSinceEpoch() - notBefore, 94608000);
    EXPECT_EQ(created.key().algorithm(), QSsl::Rsa);
    EXPECT_EQ(created.key().type(), QSsl::PrivateKey);
    EXPECT_EQ(created.key().length(), 4096);

    // The dump must show a version 1 certificate, printed with the value 0x0, and serial 1. It
    // must also show a sha384 RSA signature, a 4096-bit key, an empty issuer and subject, and no
    // extension section.
    const OpenSslRun text = runOpenSsl({"x509", "-noout", "-text"}, certificate.toPem());
    ASSERT_EQ(text.exitCode, 0) << text.errors.toStdString();
    const QString out = QString::fromUtf8(text.output);
    EXPECT_TRUE(out.contains(QRegularExpression("Version: 1 \\(0x0\\)"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("Serial Number: 1 \\(0x1\\)")));
    EXPECT_TRUE(out.contains(QRegularExpression("Signature Algorithm: sha384WithRSAEncryption")));
    EXPECT_TRUE(out.contains(QRegularExpression("Public-Key: \\(4096 bit\\)")));
    EXPECT_TRUE(out.contains(QRegularExpression("Issuer: *\\n")));
    EXPECT_TRUE(out.contains(QRegularExpression("Subject: *\\n")));
    EXPECT_FALSE(out.contains("X509v3 extensions"));

    // The key belongs to the certificate.
    const OpenSslRun certificateModulus = runOpenSsl({"x509", "-noout", "-modulus"},
                                                     certificate.toPem());
    const OpenSslRun keyModulus = runOpenSsl({"rsa", "-noout", "-modulus"}, created.key().toPem());
    // Both runs print the RSA modulus, so equal output from the certificate and the key ties them
    // together.
    EXPECT_EQ(certificateModulus.output, keyModulus.output);
}

// Besides the round trip, default-constructed values equal each other and have null certificate
// and key, while a loaded value differs from them.
TEST_F(SslCertificateTest, PemRoundTripGivesAnEqualValue)
{
    const SslCertificate &shared = test_support::testServerCertificate();
    ASSERT_FALSE(shared.isNull());
    QStringList errors;
    const SslCertificate loaded = SslCertificate::fromPem(shared.certificate().toPem(),
                                                          shared.key().toPem(), {}, &errors);
    EXPECT_EQ(loaded, shared);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_NE(loaded, SslCertificate());
    EXPECT_EQ(SslCertificate(), SslCertificate());
    EXPECT_TRUE(SslCertificate().certificate().isNull());
    EXPECT_TRUE(SslCertificate().key().isNull());
}

TEST_F(SslCertificateTest, EncryptedKeyNeedsItsPassPhraseAndNeverPrompts)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const SslCertificate &shared = test_support::testServerCertificate();
    // openssl re-encrypts the shared key with AES-256 under the phrase "secret". The right phrase
    // must rebuild the shared value with no errors. A wrong phrase and an empty one must each give
    // null with errors reported instead of asking for input.
    const OpenSslRun encrypted = runOpenSsl({"pkey", "-aes256", "-passout", "pass:secret"},
                                            shared.key().toPem());
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.errors.toStdString();
    const QByteArray certificatePem = shared.certificate().toPem();

    QStringList errors;
    EXPECT_EQ(SslCertificate::fromPem(certificatePem, encrypted.output, "secret", &errors),
              shared);
    EXPECT_TRUE(errors.isEmpty());
    for (const QByteArray &passPhrase : {QByteArray("wrong"), QByteArray()}) {
        EXPECT_TRUE(SslCertificate::fromPem(certificatePem, encrypted.output, passPhrase, &errors)
                            .isNull())
                << passPhrase.constData();
        EXPECT_FALSE(errors.isEmpty()) << passPhrase.constData();
    }
}

TEST_F(SslCertificateTest, UnreadablePemGivesNullValueWithErrorLines)
{
    const SslCertificate &shared = test_support::testServerCertificate();
    struct Case
    {
        const char *label;
        QByteArray certificatePem;
        QByteArray keyPem;
    };
    const QList<Case> cases = {
            {"garbage certificate", "-----BEGIN CERTIFICATE-----\ngarbage\n", shared.key().toPem()},
            {"empty certificate", {}, shared.key().toPem()},
            {"garbage key", shared.certificate().toPem(), "not a key"},
    };
    // The cases are a truncated certificate block, an empty certificate and text that is no key.
    // Each must give null and replace the seeded list, and a null error pointer must still be
    // accepted.
    for (const Case &c : cases) {
        QStringList errors{"stale"};
        EXPECT_TRUE(SslCertificate::fromPem(c.certificatePem, c.keyPem, {}, &errors).isNull())
                << c.label;
        EXPECT_FALSE(errors.isEmpty()) << c.label;
        EXPECT_FALSE(errors.contains("stale")) << c.label;
        EXPECT_TRUE(SslCertificate::fromPem(c.certificatePem, c.keyPem, {}, nullptr).isNull())
                << c.label;
    }
}

} // namespace
