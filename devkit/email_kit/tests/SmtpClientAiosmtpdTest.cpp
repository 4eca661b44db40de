/*
 * Runs SmtpClient end to end against SmtpTestServer, a server started for each test whose received
 * mail is read back as JSON objects with keys such as tls, auth_mechanism, headers, text and
 * attachments. SetUp adds the fixture's test CA to the process's default TLS configuration, and
 * TearDown restores it. tlsOptions issues a loopback certificate from that CA and sets the
 * credentials. startServer must run before createClient, because the client takes the server's
 * port. Each test sends messages, waits for the ClientProbe to count the expected completions, and
 * then compares what the server recorded.
 */
#include "ClientProbe.h"
#include "SmtpClient.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/SmtpTestServer.h"
#include "test_support/TestCertificateAuthority.h"
#include "test_support/Sanitizers.h"

#include <QJsonArray>
#include <QSslConfiguration>

#include <memory>

namespace {

using test_support::SmtpTestServer;

const QString kUser = QStringLiteral("mailer");
// The password has a non-ASCII letter, so every authenticated case also sends UTF-8 credentials.
const QString kPassword = QString::fromUtf8("pässword");

// The recipient's display name is non-ASCII, so the To header has to be encoded. The address can
// be changed to reach the server's refusal list.
MailMessage messageWithSubject(const QString &subject, const QString &body = QStringLiteral("Hello"),
                    const QString &to = QStringLiteral("bob@example.org"))
{
    return MailMessage(MailAddress(QStringLiteral("alice@example.org"), QStringLiteral("Alice")),
                       {MailAddress(to, QString::fromUtf8("Böb"))}, subject, body,
                       MailMessage::PlainText);
}

// The test CA is trusted through the process's default TLS configuration
// while a test runs, as the server's own set-up would add it.
class SmtpClientAiosmtpdTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // The default configuration is saved before the CA is added, so TearDown can put back
        // exactly what the process had.
        m_previousTls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration tls = m_previousTls;
        tls.addCaCertificate(m_ca.certificate());
        QSslConfiguration::setDefaultConfiguration(tls);
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    }

    void TearDown() override
    {
        // The client is destroyed before the old TLS defaults come back, so it never runs without
        // the CA. The server lives on until the fixture itself is destroyed.
        m_client.reset();
        QSslConfiguration::setDefaultConfiguration(m_previousTls);
        LogCapturingTest::TearDown();
    }

    SmtpTestServer::Options tlsOptions(SmtpTestServer::Encryption encryption) const
    {
        // Each call issues a new loopback certificate from m_ca. Credentials are set for every
        // encryption mode, including Encryption::None.
        const SslCertificate certificate = m_ca.issueForLoopback();
        SmtpTestServer::Options options;
        options.encryption = encryption;
        options.certificatePem = certificate.certificate().toPem();
        options.privateKeyPem = certificate.key().toPem();
        options.userName = kUser;
        options.password = kPassword;
        return options;
    }

    bool startServer(const SmtpTestServer::Options &options)
    {
        // The old client goes first, so it is gone before the previous server is replaced. On a
        // start failure, the server's error text becomes a test failure and false is returned for
        // the caller's ASSERT_TRUE.
        m_client.reset();
        m_server = std::make_unique<SmtpTestServer>();
        if (m_server->start(options))
            return true;
        ADD_FAILURE() << m_server->error().toStdString();
        return false;
    }

    SmtpClient *createClient(SmtpClientConfig::Protocol protocol, bool isUnencryptedAllowed,
                             const QString &password = kPassword)
    {
        // The host is the literal 127.0.0.1. It matches the loopback certificate, and the tests
        // expect it back as the EHLO name. m_server must already be started, since its port is
        // read here.
        m_client.reset(SmtpClient::create(SmtpClientConfig(protocol, QStringLiteral("127.0.0.1"),
                                                           m_server->port(), kUser, password,
                                                           isUnencryptedAllowed),
                                          QString(), nullptr));
        m_probe = std::make_unique<ClientProbe>(m_client.get());
        return m_client.get();
    }

    TestCertificateAuthority m_ca;
    QSslConfiguration m_previousTls;
    std::unique_ptr<SmtpTestServer> m_server;
    std::unique_ptr<SmtpClient> m_client;
    std::unique_ptr<ClientProbe> m_probe;
};

TEST_F(SmtpClientAiosmtpdTest, EncryptionAndAuthenticationRoads)
{
    struct Case
    {
        const char *name;
        SmtpTestServer::Encryption encryption;
        SmtpClientConfig::Protocol protocol;
        bool isUnencryptedAllowed;
        QStringList excludedMechanisms;
        bool expectTls;
        const char *mechanism;
    };
    // Excluding PLAIN makes the client fall back to LOGIN. The last row shows that STARTTLS is
    // still taken when the server offers it, even though clear text is allowed.
    const Case cases[] = {
        {"STARTTLS, PLAIN", SmtpTestServer::Encryption::StartTls, SmtpClientConfig::Smtp, false,
         {}, true, "PLAIN"},
        {"STARTTLS, LOGIN", SmtpTestServer::Encryption::StartTls, SmtpClientConfig::Smtp, false,
         {QStringLiteral("PLAIN")}, true, "LOGIN"},
        {"SMTPS", SmtpTestServer::Encryption::Implicit, SmtpClientConfig::Smtps, false, {}, true,
         "PLAIN"},
        {"plain when allowed", SmtpTestServer::Encryption::None, SmtpClientConfig::Smtp, true,
         {QStringLiteral("PLAIN")}, false, "LOGIN"},
        {"STARTTLS offered, plain allowed", SmtpTestServer::Encryption::StartTls,
         SmtpClientConfig::Smtp, true, {}, true, "PLAIN"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row goes through tlsOptions, so even the Encryption::None server gets a
        // certificate and credentials. The certificate just goes unused there.
        SmtpTestServer::Options options = tlsOptions(c.encryption);
        options.excludedAuthMechanisms = c.excludedMechanisms;
        ASSERT_TRUE(startServer(options));
        SmtpClient *client = createClient(c.protocol, c.isUnencryptedAllowed);
        ASSERT_TRUE(client->send(messageWithSubject(QString::fromUtf8("Grüße")), QStringLiteral("tag")));
        ASSERT_TRUE(m_probe->waitForFinished(1));
        EXPECT_EQ(m_probe->finished().first(),
                  ClientProbe::Finished(QStringLiteral("tag"), SmtpClientError::NoError));
        ASSERT_EQ(m_server->receivedMessages().size(), 1);
        const QJsonObject received = m_server->receivedMessages().first();
        // The server records whether the session ran over TLS and which AUTH mechanism the client
        // used. Both must match the row.
        EXPECT_EQ(received[QStringLiteral("tls")].toBool(), c.expectTls);
        EXPECT_EQ(received[QStringLiteral("auth_mechanism")].toString(),
                  QLatin1String(c.mechanism));
        EXPECT_EQ(received[QStringLiteral("ehlo")].toString(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(received[QStringLiteral("mail_from")].toString(),
                  QStringLiteral("alice@example.org"));
        const QJsonObject headers = received[QStringLiteral("headers")].toObject();
        EXPECT_EQ(headers[QStringLiteral("Subject")].toString(), QString::fromUtf8("Grüße"));
        EXPECT_EQ(headers[QStringLiteral("To")].toString(),
                  QString::fromUtf8("Böb <bob@example.org>"));
        EXPECT_EQ(headers[QStringLiteral("From")].toString(),
                  QStringLiteral("Alice <alice@example.org>"));
        // The session is closed here, so no client of this row is left when the next row's
        // startServer replaces the server.
        m_client.reset();
    }
}

// A failure that lasts for the session is reported for both queued messages with the same error,
// and nothing reaches the server.
TEST_F(SmtpClientAiosmtpdTest, LastingFailuresOfTheSession)
{
    struct Case
    {
        const char *name;
        SmtpTestServer::Encryption encryption;
        bool isUntrusted;
        QString password;
        int error;
    };
    // With no STARTTLS offered and clear text not allowed, the result is ConnectionError. An
    // untrusted certificate gives the same error, while a wrong password gives AuthError.
    const Case cases[] = {
        {"wrong password", SmtpTestServer::Encryption::StartTls, false,
         QStringLiteral("wrong"), SmtpClientError::AuthError},
        {"no STARTTLS offered", SmtpTestServer::Encryption::None, false, kPassword,
         SmtpClientError::ConnectionError},
        {"untrusted certificate", SmtpTestServer::Encryption::StartTls, true, kPassword,
         SmtpClientError::ConnectionError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options options = tlsOptions(c.encryption);
        if (c.isUntrusted) {
            // This second authority is never added to the default configuration, so its
            // certificate fails verification.
            const TestCertificateAuthority stranger;
            const SslCertificate certificate = stranger.issueForLoopback();
            options.certificatePem = certificate.certificate().toPem();
            options.privateKeyPem = certificate.key().toPem();
        }
        ASSERT_TRUE(startServer(options));
        SmtpClient *client = createClient(SmtpClientConfig::Smtp, false, c.password);
        ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("1")), QStringLiteral("one")));
        ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("2")), QStringLiteral("two")));
        ASSERT_TRUE(m_probe->waitForFinished(2));
        EXPECT_EQ(m_probe->finished(),
                  (QList<ClientProbe::Finished>{{QStringLiteral("one"), c.error},
                                                {QStringLiteral("two"), c.error}}));
        EXPECT_TRUE(m_server->receivedMessages().isEmpty());
        m_client.reset();
    }
}

TEST_F(SmtpClientAiosmtpdTest, RefusedRecipientThenTheNextOnTheSameSession)
{
    SmtpTestServer::Options options = tlsOptions(SmtpTestServer::Encryption::StartTls);
    // Only this address is refused at RCPT. The next message, sent to the default recipient, must
    // still get through.
    options.refusedRecipients = {QStringLiteral("gone@example.org")};
    ASSERT_TRUE(startServer(options));
    SmtpClient *client = createClient(SmtpClientConfig::Smtp, false);
    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("1"), QStringLiteral("x"),
                                     QStringLiteral("gone@example.org")),
                             QStringLiteral("refused")));
    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("2")), QStringLiteral("accepted")));
    ASSERT_TRUE(m_probe->waitForFinished(2));
    EXPECT_EQ(m_probe->finished(),
              (QList<ClientProbe::Finished>{
                  {QStringLiteral("refused"), SmtpClientError::SmtpServerError},
                  {QStringLiteral("accepted"), SmtpClientError::NoError}}));
    // A single "Connected to: " log shows that the accepted message used the same session as the
    // refused one.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("Connected to: ")), 1);
    ASSERT_EQ(m_server->receivedMessages().size(), 1);
    // The refused message never reached DATA, so the one recorded message has bob as its only
    // recipient.
    EXPECT_EQ(m_server->receivedMessages().first()[QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray{QStringLiteral("bob@example.org")});
}

TEST_F(SmtpClientAiosmtpdTest, DropDuringDataIsResentAfterReconnect)
{
    SmtpTestServer::Options options = tlsOptions(SmtpTestServer::Encryption::StartTls);
    options.dropAfterDataCount = 1;
    ASSERT_TRUE(startServer(options));
    SmtpClient *client = createClient(SmtpClientConfig::Smtp, false);
    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("again")), QStringLiteral("first")));
    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("later")), QStringLiteral("second")));
    // The retry waits 5 s on the real clock: a ManualClock would need the
    // drop to be seen first, which only the event loop can tell.
    ASSERT_TRUE(m_probe->waitForFinished(2));
    EXPECT_EQ(m_probe->finished(),
              (QList<ClientProbe::Finished>{{QStringLiteral("first"), SmtpClientError::NoError},
                                            {QStringLiteral("second"),
                                             SmtpClientError::NoError}}));
    const QList<QJsonObject> received = m_server->receivedMessages();
    // Exactly two messages are recorded, in send order, with the dropped one counted once.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0][QStringLiteral("headers")].toObject()[QStringLiteral("Subject")],
              QStringLiteral("again"));
    EXPECT_EQ(received[1][QStringLiteral("headers")].toObject()[QStringLiteral("Subject")],
              QStringLiteral("later"));
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("Connected to: ")), 2);
}

TEST_F(SmtpClientAiosmtpdTest, TextAndAttachmentsComeBackIntact)
{
    ASSERT_TRUE(startServer(tlsOptions(SmtpTestServer::Encryption::StartTls)));
    SmtpClient *client = createClient(SmtpClientConfig::Smtp, false);

    const QString dotted = QStringLiteral(".\n..two\n.\nend\r\nbare\rcr");
    const QString longLines = QString(1000, u'a') + QStringLiteral("\n")
                              + QString(1000, QChar(0x00e9));
    // The 90-character CJK subject must be encoded and folded and still decode whole. The body
    // ends on a dot line before the multipart boundary.
    MailMessage withAttachments = messageWithSubject(QString(90, QChar(0x4e2d)), QStringLiteral("see\n.\n"));
    // 31 is odd and so shares no factor with 256. That makes i*31+7 cycle through every byte value
    // each 256 steps (i=0 gives 7, i=1 gives 38), including NUL, CR, LF and dot.
    QByteArray binary(70000, '\0');
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 31 + 7);
    withAttachments.addAttachment(
        MailAttachment(binary, QString::fromUtf8("Übersicht — ") + QString(40, QChar(0x20ac))
                                   + QStringLiteral(".bin"),
                       QString()));
    withAttachments.addAttachment(MailAttachment(".\r\n.", QStringLiteral("dots.txt"),
                                                 QStringLiteral("text/plain")));

    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("dots"), dotted), QStringLiteral("1")));
    ASSERT_TRUE(client->send(messageWithSubject(QStringLiteral("long"), longLines), QStringLiteral("2")));
    ASSERT_TRUE(client->send(withAttachments, QStringLiteral("3")));
    ASSERT_TRUE(m_probe->waitForFinished(3));
    ASSERT_EQ(m_server->receivedMessages().size(), 3);
    const QList<QJsonObject> received = m_server->receivedMessages();

    for (const QJsonObject &mail : received) {
        EXPECT_TRUE(mail[QStringLiteral("defects")].toArray().isEmpty());
        const QByteArray raw = QByteArray::fromBase64(mail[QStringLiteral("raw")].toString().toLatin1());
        for (const QByteArray &line : raw.split('\n'))
            EXPECT_LE(line.size(), 999);
        EXPECT_EQ(raw.count('\n'), raw.count("\r\n"));
    }
    // The server's decoded text keeps CRLF, so it is normalised to LF before comparing with the
    // expected strings.
    const auto text = [](const QJsonObject &mail) {
        return mail[QStringLiteral("text")].toString().replace(QStringLiteral("\r\n"),
                                                               QStringLiteral("\n"));
    };
    EXPECT_EQ(text(received[0]), QStringLiteral(".\n..two\n.\nend\nbare\ncr\n"));
    EXPECT_EQ(received[1][QStringLiteral("text_transfer_encoding")].toString(),
              QStringLiteral("base64"));
    EXPECT_EQ(text(received[1]), longLines);

    const QJsonObject third = received[2];
    EXPECT_EQ(third[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString(),
              QString(90, QChar(0x4e2d)));
    EXPECT_EQ(third[QStringLiteral("content_type")].toString(), QStringLiteral("multipart/mixed"));
    // The line end before a boundary belongs to the boundary.
    EXPECT_EQ(text(third), QStringLiteral("see\n.\n"));
    const QJsonArray attachments = third[QStringLiteral("attachments")].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0].toObject()[QStringLiteral("filename")].toString(),
              QString::fromUtf8("Übersicht — ") + QString(40, QChar(0x20ac))
                  + QStringLiteral(".bin"));
    EXPECT_EQ(attachments[0].toObject()[QStringLiteral("content_type")].toString(),
              QStringLiteral("application/octet-stream"));
    EXPECT_EQ(QByteArray::fromBase64(
                  attachments[0].toObject()[QStringLiteral("data")].toString().toLatin1()),
              binary);
    EXPECT_EQ(QByteArray::fromBase64(
                  attachments[1].toObject()[QStringLiteral("data")].toString().toLatin1()),
              QByteArray(".\r\n."));
}

} // namespace
