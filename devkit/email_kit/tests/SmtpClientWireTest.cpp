/*
 * Drives SmtpClient against FakeMailPeer, a scripted socket peer, so the exact bytes the client
 * writes can be checked. The peer collects everything it receives. Each test builds the expected
 * transcript in a growing wire buffer, and expectThenSend takes the whole transcript so far before
 * the peer's next reply goes out. ManualClock lets the retry and silence tests move time by hand.
 * The simpler tests use the fixture's m_peer, m_client and m_probe, while the table tests build a
 * peer and a client for each case, and captured logs are checked for what the client reported.
 */
#include "ClientProbe.h"
#include "FakeMailPeer.h"
#include "SmtpClient.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/TestCertificateAuthority.h"

#include <QSslConfiguration>

#include <memory>

namespace {

// The client greets with the configured host literal.
const QByteArray kEhlo = "EHLO 127.0.0.1\r\n";

MailMessage messageTo(const QString &to = QStringLiteral("bob@example.org"))
{
    return MailMessage(MailAddress(QStringLiteral("alice@example.org"), QStringLiteral("Alice")),
                       {MailAddress(to, QStringLiteral("Bob"))}, QStringLiteral("Hi"),
                       QStringLiteral("Hello"), MailMessage::PlainText);
}

// The space after the colon and the angle brackets are part of the exact bytes expected on the
// wire.
QByteArray mailFrom()
{
    return "MAIL FROM: <alice@example.org>\r\n";
}

class SmtpClientWireTest : public test_support::LogCapturingTest
{
protected:
    // With the defaults there is no user and clear text is allowed, so the session is a relay
    // without AUTH or STARTTLS.
    SmtpClient *createClient(const QString &userName = QString(),
                             const QString &password = QString(),
                             bool isUnencryptedConnectionAllowed = true)
    {
        m_client.reset(SmtpClient::create(SmtpClientConfig(SmtpClientConfig::Smtp,
                                                           QStringLiteral("127.0.0.1"),
                                                           m_peer.port(), userName, password,
                                                           isUnencryptedConnectionAllowed),
                                          QString(), nullptr));
        m_probe = std::make_unique<ClientProbe>(m_client.get());
        return m_client.get();
    }

    // Greeting and EHLO of a server that wants no authentication.
    bool bringToReady()
    {
        if (!m_peer.waitForConnection())
            return false;
        m_peer.send("220 ready\r\n");
        // The client's EHLO must arrive before the 250 is sent.
        return m_peer.expectThenSend(kEhlo, "250 OK\r\n");
    }

    // Tests advance this clock to fire retry and silence timers without waiting in real time.
    ManualClock m_clock;
    FakeMailPeer m_peer;
    std::unique_ptr<SmtpClient> m_client;
    std::unique_ptr<ClientProbe> m_probe;
};

TEST_F(SmtpClientWireTest, SessionSetUpPathsOnThePlainConnection)
{
    struct Step
    {
        QByteArray fromClient;
        QByteArray reply;
    };
    struct Case
    {
        const char *name;
        QString userName;
        QByteArray greeting;
        QByteArray ehloReply;
        QList<Step> authentication;
    };
    // The PLAIN initial response is NUL, user, NUL, password, which is 13 bytes (1+5+1+6). The
    // explicit length keeps the embedded NULs.
    const QByteArray plain = "AUTH PLAIN " + QByteArray("\0alice\0s3cret", 13).toBase64() + "\r\n";
    // The client answers the user-name prompt and then the password prompt, each base64-encoded on
    // its own line.
    const QList<Step> login{
        {"AUTH LOGIN\r\n", "334 " + QByteArray("Username:").toBase64() + "\r\n"},
        {"YWxpY2U=\r\n", "334 " + QByteArray("Password:").toBase64() + "\r\n"},
        {"czNjcmV0\r\n", "235 2.7.0 Accepted\r\n"},
    };
    // Keywords past the 64th are not kept, AUTH among them.
    QByteArray crowdedEhlo = "250-x.org\r\n";
    // The first line is the domain, X1 to X69 make 69 keywords, and AUTH comes 70th. It is past
    // the 64 that are kept, so the expected path is the LOGIN exchange used when no AUTH is
    // announced.
    for (int i = 1; i < 70; ++i)
        crowdedEhlo += "250-X" + QByteArray::number(i) + "\r\n";
    crowdedEhlo += "250 AUTH PLAIN\r\n";
    // The prompts come in the reverse order and another case, and the client still answers each
    // with the matching credential.
    const QList<Step> loginPasswordFirst{
        {"AUTH LOGIN\r\n", "334 " + QByteArray("password").toBase64() + "\r\n"},
        {"czNjcmV0\r\n", "334 " + QByteArray("USERNAME").toBase64() + "\r\n"},
        {"YWxpY2U=\r\n", "235 ok\r\n"},
    };
    const Case cases[] = {
        {"PLAIN offered", QStringLiteral("alice"), "220 hi\r\n",
         "250-x.org\r\n250-AUTH LOGIN PLAIN\r\n250 8BITMIME\r\n", {{plain, "235 ok\r\n"}}},
        {"LOGIN only", QStringLiteral("alice"), "220 hi\r\n", "250-x.org\r\n250 AUTH LOGIN\r\n",
         login},
        {"plain in lower case", QStringLiteral("alice"), "220 hi\r\n",
         "250-x.org\r\n250 AUTH plain login\r\n", login},
        {"no AUTH announced, user given", QStringLiteral("alice"), "220 hi\r\n", "250 x.org\r\n",
         loginPasswordFirst},
        {"no AUTH and no user: a relay", QString(), "220 hi\r\n", "250 x.org\r\n", {}},
        {"multi-line greeting", QString(), "220-hi\r\n220-there\r\n220 ready\r\n",
         "250 x.org\r\n", {}},
        {"AUTH announced, no user", QString(), "220 hi\r\n", "250 AUTH PLAIN\r\n",
         {{"AUTH PLAIN " + QByteArray("\0\0s3cret", 8).toBase64() + "\r\n", "235 ok\r\n"}}},
        {"AUTH past the 64th keyword", QStringLiteral("alice"), "220 hi\r\n", crowdedEhlo, login},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMailPeer peer;
        // Each case gets its own peer and client, so no session state carries from one case to the
        // next.
        std::unique_ptr<SmtpClient> client(SmtpClient::create(
            SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), peer.port(),
                             c.userName, QStringLiteral("s3cret"), true),
            QString(), nullptr));
        ASSERT_TRUE(client->send(messageTo(), QStringLiteral("tag")));
        ASSERT_TRUE(peer.waitForConnection());
        peer.send(c.greeting);
        // wire holds the whole transcript so far, and each step appends what the client must send
        // next.
        QByteArray wire = kEhlo;
        EXPECT_TRUE(peer.expectThenSend(wire, c.ehloReply)) << peer.received().constData();
        for (const Step &step : c.authentication) {
            wire += step.fromClient;
            EXPECT_TRUE(peer.expectThenSend(wire, step.reply)) << peer.received().constData();
        }
        // Every path must end with MAIL FROM, which shows the session reached the ready state.
        wire += mailFrom();
        EXPECT_TRUE(peer.waitForReceived(wire)) << peer.received().constData();
    }
    // There is one EHLO success log per case across the 8 cases. No log line may contain the
    // password in clear.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("SMTP EHLO success")), 8);
    for (const test_support::CapturedLogLine &line : logs().lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("s3cret"))) << line.text.toStdString();
}

// A line slipped in right after the 220 to STARTTLS, before the handshake,
// would otherwise be read as the server's word over TLS (RFC 3207 section
// 4.2). STARTTLS is taken also where a plain session is allowed.
TEST_F(SmtpClientWireTest, ClearTextAfterTheStartTlsAnswerIsDropped)
{
    const TestCertificateAuthority authority;
    const SslCertificate certificate = authority.issueForLoopback();
    // The default trust is widened with the test CA for this test only and restored at the end.
    const QSslConfiguration previousTls = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = previousTls;
    trusting.addCaCertificate(authority.certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    const QByteArray plain = "AUTH PLAIN " + QByteArray("\0alice\0s3cret", 13).toBase64() + "\r\n";
    for (const bool isUnencryptedConnectionAllowed : {false, true}) {
        SCOPED_TRACE(isUnencryptedConnectionAllowed ? "plain allowed" : "encryption required");
        logs().clear();
        FakeMailPeer peer;
        std::unique_ptr<SmtpClient> client(SmtpClient::create(
            SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), peer.port(),
                             QStringLiteral("alice"), QStringLiteral("s3cret"),
                             isUnencryptedConnectionAllowed),
            QString(), nullptr));
        ClientProbe probe(client.get());
        ASSERT_TRUE(client->send(messageTo(), QStringLiteral("tag")));
        ASSERT_TRUE(peer.waitForConnection());
        peer.send("220 hi\r\n");
        QByteArray wire = kEhlo;
        EXPECT_TRUE(peer.expectThenSend(wire, "250-x.org\r\n250-AUTH PLAIN\r\n250 STARTTLS\r\n"));
        wire += "STARTTLS\r\n";
        EXPECT_TRUE(peer.expectThenSend(wire, "220 go ahead\r\n235 injected\r\n"));
        peer.startEncryption(certificate);
        ASSERT_TRUE(peer.waitForEncrypted());

        // After the handshake the client sends EHLO again and authenticates over TLS. The injected
        // 235 must not count as a successful AUTH.
        wire += kEhlo;
        EXPECT_TRUE(peer.expectThenSend(wire, "250-x.org\r\n250 AUTH PLAIN\r\n"))
            << peer.received().constData();
        wire += plain;
        EXPECT_TRUE(peer.expectThenSend(wire, "235 ok\r\n")) << peer.received().constData();
        wire += mailFrom();
        EXPECT_TRUE(peer.waitForReceived(wire)) << peer.received().constData();
        // The message is still in transfer, so nothing has finished yet.
        EXPECT_TRUE(probe.finished().isEmpty());
        EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                           QStringLiteral("Discarded 14 bytes the SMTP server "
                                                          "sent in clear before TLS: 127.0.0.1:")),
                  1);
    }
    QSslConfiguration::setDefaultConfiguration(previousTls);
}

TEST_F(SmtpClientWireTest, MessagesGoOneAfterAnotherAndARefusalEndsOnlyItsOwn)
{
    SmtpClient *client = createClient();
    MailMessage twoRecipients = messageTo();
    // Carol has an empty display name and format 0, and she is a second recipient on the first
    // message.
    MailMessage withCarol(twoRecipients.sender(),
                          {twoRecipients.recipients().first(),
                           MailAddress(QStringLiteral("carol@example.org"), QString())},
                          QStringLiteral("Hi"), QStringLiteral("Hello"), 0);
    ASSERT_TRUE(client->send(withCarol, QStringLiteral("first")));
    ASSERT_TRUE(client->send(messageTo(QStringLiteral("nobody@example.org")),
                             QStringLiteral("second")));
    ASSERT_TRUE(client->send(messageTo(), QStringLiteral("third")));
    ASSERT_TRUE(bringToReady());

    // No user is configured, so MAIL FROM follows EHLO directly with no AUTH.
    QByteArray wire = kEhlo + mailFrom();
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "RCPT TO: <bob@example.org>\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "RCPT TO: <carol@example.org>\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "DATA\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "354 go on\r\n"));
    // This waits for the end-of-data line, the CRLF dot CRLF after the text.
    ASSERT_TRUE(test_support::waitUntil([&] { return m_peer.received().endsWith("\r\n.\r\n"); }));
    const QByteArray text = m_peer.received().mid(wire.size());
    EXPECT_TRUE(text.startsWith("From: =?UTF-8?B?QWxpY2U=?= <alice@example.org>\r\n"));
    EXPECT_TRUE(text.contains("\r\nTo: =?UTF-8?B?Qm9i?= <bob@example.org>, =?UTF-8?B?\?= "
                              "<carol@example.org>\r\n"));
    // A message is reported finished only after the server answers its data.
    EXPECT_TRUE(m_probe->finished().isEmpty());
    m_peer.send("250 queued\r\n");

    // The second: 251 is not 250; the open transaction is reset before the
    // third starts on the same session.
    wire += text + mailFrom();
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "RCPT TO: <nobody@example.org>\r\n";
    // The client treats 251 as a refusal even though it is a positive reply. It sends RSET and
    // reports the second message as an SmtpServerError.
    EXPECT_TRUE(m_peer.expectThenSend(wire, "251 forwarded\r\n"));
    wire += "RSET\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 reset\r\n"));
    // The second message is reported once the RSET is answered, before the third starts.
    EXPECT_EQ(m_probe->finished().size(), 1);
    wire += mailFrom();
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "RCPT TO: <bob@example.org>\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 ok\r\n"));
    wire += "DATA\r\n";
    // A refusal at DATA also ends in RSET, and only the third message fails.
    EXPECT_TRUE(m_peer.expectThenSend(wire, "554 no\r\n"));
    wire += "RSET\r\n";
    EXPECT_TRUE(m_peer.expectThenSend(wire, "250 reset\r\n"));

    ASSERT_TRUE(m_probe->waitForFinished(3));
    EXPECT_EQ(m_probe->finished(),
              (QList<ClientProbe::Finished>{{QStringLiteral("first"), SmtpClientError::NoError},
                                            {QStringLiteral("second"),
                                             SmtpClientError::SmtpServerError},
                                            {QStringLiteral("third"),
                                             SmtpClientError::SmtpServerError}}));
    // The log text is matched exactly as the client writes it.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg,
                                       QStringLiteral("SMTP Server RECEIPT TO command failed, "
                                                      "code: 251")),
              1);
}

TEST_F(SmtpClientWireTest, LastingFailuresReportEveryWaitingMessageAndStop)
{
    struct Step
    {
        QByteArray fromClient;
        QByteArray reply;
    };
    struct Case
    {
        const char *name;
        bool isUnencryptedConnectionAllowed;
        QList<Step> steps;
        int error;
        const char *log;
    };
    // 5000 characters with no line end go past the 4096-byte reply-line limit.
    const QByteArray overlong = "250-" + QByteArray(5000, 'x');
    // An empty fromClient means the peer speaks first, as with a greeting. Each row stops at the
    // step the client cannot get past.
    const Case cases[] = {
        {"greeting refused", true, {{"", "554 go away\r\n"}}, SmtpClientError::SmtpServerError,
         "SMTP Server opening message failure, code: 554"},
        {"EHLO refused", true, {{"", "220 hi\r\n"}, {kEhlo, "502 no\r\n"}},
         SmtpClientError::SmtpServerError, "SMTP EHLO failed, code: 502"},
        {"encryption required, no STARTTLS", false, {{"", "220 hi\r\n"}, {kEhlo, "250 ok\r\n"}},
         SmtpClientError::ConnectionError, "SMTP Server doesn't support STARTTLS"},
        {"STARTTLS refused", false,
         {{"", "220 hi\r\n"}, {kEhlo, "250 STARTTLS\r\n"}, {"STARTTLS\r\n", "454 later\r\n"}},
         SmtpClientError::SmtpServerError, "SMTP STARTTLS procedure failed, code: 454"},
        {"credentials refused", true,
         {{"", "220 hi\r\n"}, {kEhlo, "250 AUTH PLAIN\r\n"},
          {"AUTH PLAIN AGFsaWNlAHMzY3JldA==\r\n", "535 no\r\n"}},
         SmtpClientError::AuthError, "SMTP AUTH procedure failed, code: 535"},
        {"unknown challenge", true,
         {{"", "220 hi\r\n"}, {kEhlo, "250 AUTH LOGIN\r\n"},
          {"AUTH LOGIN\r\n", "334 " + QByteArray("Realm:").toBase64() + "\r\n"}},
         SmtpClientError::SmtpServerError,
         "SMTP AUTH LOGIN procedure failed, server requested unknown credential: Realm:"},
        {"reply line over 4 KiB", true, {{"", "220 hi\r\n"}, {kEhlo, overlong}},
         SmtpClientError::SmtpServerError, "SMTP reply line over 4096 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        logs().clear();
        FakeMailPeer peer;
        std::unique_ptr<SmtpClient> client(SmtpClient::create(
            SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), peer.port(),
                             QStringLiteral("alice"), QStringLiteral("s3cret"),
                             c.isUnencryptedConnectionAllowed),
            QString(), nullptr));
        ClientProbe probe(client.get());
        ASSERT_TRUE(client->send(messageTo(), QStringLiteral("a")));
        ASSERT_TRUE(client->send(messageTo(), QStringLiteral("b")));
        ASSERT_TRUE(peer.waitForConnection());
        QByteArray wire;
        for (const Step &step : c.steps) {
            wire += step.fromClient;
            EXPECT_TRUE(peer.expectThenSend(wire, step.reply)) << peer.received().constData();
        }
        // Both queued messages are reported with the row's error.
        ASSERT_TRUE(probe.waitForFinished(2));
        EXPECT_EQ(probe.finished(), (QList<ClientProbe::Finished>{{QStringLiteral("a"), c.error},
                                                                  {QStringLiteral("b"), c.error}}));
        EXPECT_TRUE(peer.waitForDisconnection());
        // After a failure the client closes without sending anything more, not even QUIT, so the
        // transcript is exactly the scripted steps.
        EXPECT_EQ(peer.received(), wire);
        // The log may come at warning or info level, and it must appear once across the two.
        EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QString::fromLatin1(c.log))
                      + logs().countStartingWith(QtInfoMsg, QString::fromLatin1(c.log)),
                  1);

        // No new attempt, and later messages just wait.
        ASSERT_TRUE(client->send(messageTo(), QStringLiteral("c")));
        m_clock.advance(60'000);
        // This condition never holds, so the call just lets the event loop run for 200 ms before
        // checking.
        test_support::waitUntil([] { return false; }, 200);
        EXPECT_EQ(peer.connectionCount(), 1);
        EXPECT_EQ(probe.finished().size(), 2);
    }
}

TEST_F(SmtpClientWireTest, DroppedOrSilentServerIsRetriedEveryFiveSeconds)
{
    SmtpClient *client = createClient();
    ASSERT_TRUE(client->send(messageTo(), QStringLiteral("kept")));

    // The server closes after the greeting.
    ASSERT_TRUE(m_peer.waitForConnection());
    m_peer.send("220 hi\r\n");
    ASSERT_TRUE(m_peer.waitForReceived(kEhlo));
    // The peer closes right after the EHLO, with no reply, which counts as a dropped session.
    m_peer.close();
    ASSERT_TRUE(test_support::waitUntil([&] {
        return logs().countStartingWith(QtInfoMsg, QStringLiteral("Connection closed: ")) == 1;
    }));
    // Five seconds after the close, a second connection is expected.
    m_clock.advance(5000);
    ASSERT_TRUE(m_peer.waitForConnection(2));

    // The server says nothing at all: five minutes, then the same retry.
    m_clock.advance(5 * 60 * 1000 - 1000);
    test_support::waitUntil([] { return false; }, 200);
    EXPECT_TRUE(m_peer.isConnected());
    // This second reaches 300 s with no reply, and the client disconnects.
    m_clock.advance(1000);
    ASSERT_TRUE(m_peer.waitForDisconnection());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("No reply from SMTP server within 300 s")),
              1);
    // The retry after a silent server uses the same 5 s delay and makes the third connection.
    m_clock.advance(5000);
    ASSERT_TRUE(m_peer.waitForConnection(3));

    // The message was kept all along, and goes out on the third session.
    m_peer.send("220 hi\r\n");
    EXPECT_TRUE(m_peer.expectThenSend(kEhlo, "250 ok\r\n"));
    EXPECT_TRUE(m_peer.waitForReceived(kEhlo + mailFrom()));
    EXPECT_TRUE(m_probe->finished().isEmpty());
    // Three connection attempts in total, one for each session.
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, QStringLiteral("Connecting to: 127.0.0.1:")),
              3);
}

TEST_F(SmtpClientWireTest, QuitOnlyWhenAReadySessionCloses)
{
    // No message is queued, yet the client connects on creation.
    createClient();
    ASSERT_TRUE(m_peer.waitForConnection());
    m_peer.send("220 hi\r\n");
    ASSERT_TRUE(m_peer.waitForReceived(kEhlo));
    // The client is destroyed before the session is ready, since EHLO got no reply, so it closes
    // without QUIT.
    m_client.reset();
    ASSERT_TRUE(m_peer.waitForDisconnection());
    EXPECT_EQ(m_peer.received(), kEhlo);

    FakeMailPeer peer;
    std::unique_ptr<SmtpClient> client(SmtpClient::create(
        SmtpClientConfig(SmtpClientConfig::Smtp, QStringLiteral("127.0.0.1"), peer.port(),
                         QString(), QString(), true),
        QString(), nullptr));
    ASSERT_TRUE(peer.waitForConnection());
    peer.send("220 hi\r\n");
    ASSERT_TRUE(peer.expectThenSend(kEhlo, "250 ok\r\n"));
    ASSERT_TRUE(test_support::waitUntil([&] {
        return logs().countStartingWith(QtInfoMsg, QStringLiteral("SMTP session ready")) == 1;
    }));
    // Once "SMTP session ready" is logged, destroying the client sends QUIT.
    client.reset();
    EXPECT_TRUE(peer.waitForReceived(kEhlo + "QUIT\r\n"));
}

TEST_F(SmtpClientWireTest, RefusedMessagesLeaveNothingOnTheWire)
{
    SmtpClient *client = createClient();
    // The session is made ready first, so any bytes from a refused message would show up on the
    // wire.
    ASSERT_TRUE(bringToReady());
    ASSERT_TRUE(test_support::waitUntil([&] {
        return logs().countStartingWith(QtInfoMsg, QStringLiteral("SMTP session ready")) == 1;
    }));

    const MailAddress alice(QStringLiteral("alice@example.org"), QString());
    const MailAddress bob(QStringLiteral("bob@example.org"), QString());
    const QString injections[] = {
        QStringLiteral("bob@example.org>\r\nRCPT TO:<victim@example.net"),
        QStringLiteral("bob@example.org\nRCPT TO:<victim@example.net>"),
        QStringLiteral("bob@example.org\rX"),
        QStringLiteral("bob@exam ple.org"),
        QString::fromUtf8("b\xc3\xb6""b@example.org"),
        QStringLiteral("bob@@example.org"),
        QString(QChar(0)) + QStringLiteral("bob@example.org"),
        QString(250, u'b') + QStringLiteral("@x.org"),
    };
    for (const QString &address : injections) {
        SCOPED_TRACE(address.toStdString());
        const MailAddress bad(address, QString());
        EXPECT_FALSE(client->send(MailMessage(alice, {bob, bad}, QString(), QString(), 0), {}));
        EXPECT_FALSE(client->send(MailMessage(bad, {bob}, QString(), QString(), 0), {}));
    }
    EXPECT_FALSE(client->send(MailMessage(alice, {}, QString(), QString(), 0), {}));
    // A default-built MailMessage counts as null and gets its own single warning.
    EXPECT_FALSE(client->send(MailMessage(), {}));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("Mail message is null")), 1);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg,
                                       QStringLiteral("Mail message refused, invalid e-mail "
                                                      "address:")),
              16);

    // A client with a default config refuses to send and logs a critical message.
    std::unique_ptr<SmtpClient> unconfigured(SmtpClient::create(SmtpClientConfig(), {}, nullptr));
    EXPECT_FALSE(unconfigured->send(messageTo(), {}));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("SMTP config is is null")), 1);

    // Only the good message reaches the server.
    ASSERT_TRUE(client->send(messageTo(), QStringLiteral("good")));
    // The transcript is only EHLO and MAIL FROM, so none of the refused messages wrote anything to
    // the wire.
    EXPECT_TRUE(m_peer.waitForReceived(kEhlo + mailFrom()));
    EXPECT_TRUE(m_probe->finished().isEmpty());
}

} // namespace
