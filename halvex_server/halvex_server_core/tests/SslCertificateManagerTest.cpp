/*
 * Tests SslCertificateManager against an in-memory TLS options source. The cases cover a
 * self-signed certificate made and written once when none is stored and read back on the next
 * start, and one replaced when the stored form is unreadable. A further case shows an
 * administrator's certificate used only while its options are switched on and load. Write counts,
 * changed signals and captured critical log lines show which path each case took.
 */
#include "InMemoryTlsOptionsSource.h"
#include "SslCertificateManager.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/TestServerCertificates.h"

namespace {

using halvex_server_core::SslCertificateManager;
using persistent_data_entities::SelfSignedSslCertificateOptions;
using persistent_data_entities::ServerSslOptions;

class SslCertificateManagerTest : public test_support::LogCapturingTest
{
protected:
    InMemoryTlsOptionsSource m_source;
};

TEST_F(SslCertificateManagerTest, FirstStartMakesAndStoresOneThatTheNextStartReads)
{
    SslCertificate made;
    {
        // The inner scope destroys the first manager before the second is built, as a restart
        // would.
        SslCertificateManager first(&m_source, nullptr);
        made = first.sslCertificate();
        ASSERT_FALSE(made.isNull());
        EXPECT_EQ(m_source.selfSignedWriteCount(), 1);
        EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "A new self-signed SSL certificate created"), 1);
    }
    SslCertificateManager second(&m_source, nullptr);
    // The second manager reads what the first stored, so the certificate matches and the write
    // count stays at 1.
    EXPECT_EQ(second.sslCertificate(), made);
    EXPECT_EQ(m_source.selfSignedWriteCount(), 1);
}

TEST_F(SslCertificateManagerTest, UnreadableStoredCertificateIsReplaced)
{
    m_source.storeSelfSigned(SelfSignedSslCertificateOptions("not a certificate", "not a key"));
    SslCertificateManager manager(&m_source, nullptr);
    EXPECT_FALSE(manager.sslCertificate().isNull());
    // One critical log and one write: the bad pair is reported and overwritten by a newly made
    // certificate, whose PEM is what the source now holds.
    EXPECT_EQ(criticalCountStartingWith("Invalid self-signed SSL certificate from local storage."), 1);
    EXPECT_EQ(m_source.selfSignedWriteCount(), 1);
    EXPECT_EQ(m_source.selfSignedSslCertificateOptions().caCertificateInPem(),
              manager.sslCertificate().certificate().toPem());
}

TEST_F(SslCertificateManagerTest, AdministratorsCertificateWinsWhileSwitchedOnAndLoadable)
{
    const SslCertificate &stored = test_support::testServerCertificate();
    const SslCertificate &administrators = test_support::otherTestServerCertificate();
    m_source.storeSelfSigned(SslCertificateManager::storedFormOf(stored));
    SslCertificateManager manager(&m_source, nullptr);
    int changes = 0;
    QObject::connect(&manager, &SslCertificateManager::changed, [&changes] { ++changes; });
    EXPECT_EQ(manager.sslCertificate(), stored);

    // The key is encrypted with the passphrase "secret", so a step that gives "wrong" cannot load
    // it.
    const QString encryptedKey = QString::fromLatin1(administrators.key().toPem("secret"));
    const QString certificate = QString::fromLatin1(administrators.certificate().toPem());
    struct Step
    {
        ServerSslOptions options;
        const SslCertificate &expected;
        int changes;
        int loadFailures;
    };
    // changes and loadFailures are running totals, not per-step counts. Switching off returns to
    // the stored certificate (change 2). A wrong passphrase or a garbage certificate logs a
    // failure and keeps the current one without a change. When switched off with a wrong
    // passphrase, nothing is loaded, so failures stay at 2.
    const Step steps[] {
            {ServerSslOptions(true, certificate, encryptedKey, "secret"), administrators, 1, 0},
            {ServerSslOptions(false, certificate, encryptedKey, "secret"), stored, 2, 0},
            {ServerSslOptions(true, certificate, encryptedKey, "wrong"), stored, 2, 1},
            {ServerSslOptions(true, "garbage", encryptedKey, "secret"), stored, 2, 2},
            {ServerSslOptions(false, certificate, encryptedKey, "wrong"), stored, 2, 2},
    };
    for (const Step &step : steps) {
        m_source.setServerSslOptions(step.options);
        EXPECT_EQ(manager.sslCertificate(), step.expected);
        EXPECT_EQ(changes, step.changes);
        EXPECT_EQ(criticalCountStartingWith("Cannot create SSL certificate from ServerSslOptions"),
                  step.loadFailures);
    }
    // The stored certificate was readable throughout, so nothing was written back.
    EXPECT_EQ(m_source.selfSignedWriteCount(), 0);
}

} // namespace
