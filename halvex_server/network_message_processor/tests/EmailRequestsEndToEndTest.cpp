/*
 * Runs a server end to end through TestClient connections. root sets the self-registration and
 * SMTP options, and a guest that never logs in asks for codes, checks them and registers. Mail
 * goes to a local SMTP test server, and the tests read each received message back as a JSON object
 * of envelope, headers and text. SetUp makes the test authority trusted by the default TLS
 * configuration before the fixture starts the server, creates the users root and taken, and then
 * connects both clients. Time moves only through m_clock, and helpers advance it only after a ping
 * answer shows the server has taken the request before it. Tests that start an outside program are
 * skipped under the thread sanitizer.
 */
#include "ProcessorFixture.h"

#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/rooms/AcceptInviteRequest.h"
#include "messages/rooms/DeclineInviteRequest.h"
#include "messages/rooms/SendInviteRequest.h"
#include "messages/self_registration/CheckEmailAddressVerificationCodeRequest.h"
#include "messages/self_registration/CheckEmailAddressVerificationCodeResponse.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeRequest.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeResponse.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsResponse.h"
#include "messages/self_registration/UserSelfRegistrationRequest.h"
#include "messages/self_registration/UserSelfRegistrationRequirementsRequest.h"
#include "messages/self_registration/UserSelfRegistrationRequirementsResponse.h"
#include "messages/self_registration/UserSelfRegistrationResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SendTestEmailRequest.h"
#include "messages/server_administration/SendTestEmailResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsResponse.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/users/IsUserNameAvailableRequest.h"
#include "messages/users/IsUserNameAvailableResponse.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "users/User.h"

#include "test_support/SmtpTestServer.h"
#include "test_support/TestCertificateAuthority.h"
#include "test_support/Sanitizers.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTcpServer>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;
using CodeError = SendEmailAddressVerificationCodeError;
using RegistrationError = UserSelfRegistrationError;
using test_support::SmtpTestServer;

namespace {

// The envelope sender in every SMTP option set; tests expect it in mail_from and in the From
// header.
const QString kSender = QStringLiteral("server@example.org");

// root administers and tests the mail settings; a guest, connected but not
// logged in, registers. Mail goes to an aiosmtpd of the test's own, whose
// certificate comes from an authority the process trusts while the test runs.
class EmailRequestsEndToEndTest : public ProcessorFixture
{
protected:
    // The default TLS configuration is saved so TearDown can restore it. The trusting copy is
    // installed before ProcessorFixture::SetUp, so it is already the default when the server and
    // clients are created.
    void SetUp() override
    {
        m_defaultTls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = m_defaultTls;
        trusting.addCaCertificate(m_authority.certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        ProcessorFixture::SetUp();
        // taken exists so that name and address checks have an account to collide with; root is an
        // administrator for the settings requests.
        createUser(QStringLiteral("root"), QStringLiteral("r-secret"), true);
        createUser(QStringLiteral("taken"), QStringLiteral("t-secret"));
        settleDataSync();
        m_root = loggedInClient(QStringLiteral("root"), QStringLiteral("r-secret"));
        m_guest = handshakenClient();
        ASSERT_TRUE(m_root && m_guest);
    }

    // The clients are dropped before the fixture's own teardown. The TLS default is restored last,
    // undoing SetUp's change for later tests.
    void TearDown() override
    {
        m_root.reset();
        m_guest.reset();
        ProcessorFixture::TearDown();
        QSslConfiguration::setDefaultConfiguration(m_defaultTls);
    }

    // Null, with a failure, when aiosmtpd does not start (not installed included).
    std::unique_ptr<SmtpTestServer> startSmtp(SmtpTestServer::Options options)
    {
        // Any encrypted mode gets a loopback certificate from the test authority, which SetUp made
        // trusted; a plain server needs none.
        if (options.encryption != SmtpTestServer::Encryption::None) {
            const SslCertificate certificate = m_authority.issueForLoopback();
            options.certificatePem = certificate.certificate().toPem();
            options.privateKeyPem = certificate.key().toPem();
        }
        auto smtp = std::make_unique<SmtpTestServer>();
        if (!smtp->start(options)) {
            ADD_FAILURE() << qPrintable(smtp->error());
            return nullptr;
        }
        return smtp;
    }

    // The default credentials are the ones startTlsWithAuth gives the SMTP test server, so
    // smtpOptions(port) can log in to it.
    static SmtpServerOptions smtpOptions(quint16 port, const QString &userName = QStringLiteral("mailer"),
                                         const QString &password = QStringLiteral("m-secret"),
                                         bool useSmtps = false, bool isPlainAllowed = false,
                                         const QString &senderDisplayName = QStringLiteral("Front Desk"))
    {
        return SmtpServerOptions(QStringLiteral("127.0.0.1"), port, userName, password, kSender,
                                 senderDisplayName, useSmtps, isPlainAllowed);
    }

    // STARTTLS with login required, using the same mailer / m-secret pair that smtpOptions uses by
    // default.
    static SmtpTestServer::Options startTlsWithAuth()
    {
        SmtpTestServer::Options options;
        options.encryption = SmtpTestServer::Encryption::StartTls;
        options.userName = QStringLiteral("mailer");
        options.password = QStringLiteral("m-secret");
        return options;
    }

    // The answer to a test mail; time moves on until it comes, but only
    // once the server has taken the request (a ping behind it comes back):
    // the give-up counts from then.
    std::unique_ptr<SendTestEmailResponse> sendTestEmail(const QString &recipient,
                                                         qint64 advanceMillis = 0)
    {
        m_root->send(SendTestEmailRequest(m_root->nextRequestId(), recipient));
        // Without an advance, the answer is awaited for up to 20000 and the clock does not move.
        if (advanceMillis) {
            m_root->send(PingRequest(m_root->nextRequestId(), 0, 0));
            if (!m_root->expectPassingOver<PingResponse>())
                return nullptr;
            m_clock.advance(advanceMillis);
        }
        return m_root->expectPassingOver<SendTestEmailResponse>(20000);
    }

    // Time passes as it does for a guest that stays connected: it pings more
    // often than the server's ping timeout (31.5 s). A guest silent for
    // longer loses its connection at the server's first tick after the clock
    // moved, which races with its next request. False, with a failure, when
    // a ping goes unanswered.
    bool passTimeWhileGuestStays(qint64 millis)
    {
        static constexpr qint64 pingIntervalMillis = 30000;
        // Pings before each step of the clock. For 60000 it pings, advances 30000, pings again,
        // advances 30000 and stops, so no silence reaches the timeout.
        for (qint64 left = millis; left > 0; left -= pingIntervalMillis) {
            m_guest->send(PingRequest(m_guest->nextRequestId(), 0, 0));
            if (!m_guest->expect<PingResponse>())
                return false;
            m_clock.advance(qMin(left, pingIntervalMillis));
        }
        return true;
    }

    // The code in a verification mail; empty when it is not one.
    static QString codeIn(const QJsonObject &mail)
    {
        // Anchored and strict: exactly 16 upper-case hex digits after the fixed phrase, with only
        // trailing whitespace allowed.
        static const QRegularExpression body(QStringLiteral("^Your verification code is: ([0-9A-F]{16})\\s*$"));
        const QRegularExpressionMatch match = body.match(mail.value("text").toString());
        return match.hasMatch() ? match.captured(1) : QString();
    }

    static QStringList recipientsOf(const QJsonObject &mail)
    {
        // Collects the envelope recipients from rcpt_tos, not the To header, so a test sees where
        // the mail was actually delivered.
        QStringList recipients;
        for (const QJsonValue &value : mail.value("rcpt_tos").toArray())
            recipients.append(value.toString());
        return recipients;
    }

    // As an administrator's console does it.
    void configure(bool isRegistrationEnabled, bool isVerificationRequired,
                   const SmtpServerOptions &smtp = SmtpServerOptions::defaultOptions())
    {
        // Both settings are applied one after the other, each awaited, so any request sent
        // afterwards sees both.
        m_root->send(SetUserSelfRegistrationOptionsRequest(
                m_root->nextRequestId(),
                UserSelfRegistrationOptions(isRegistrationEnabled, isVerificationRequired)));
        ASSERT_TRUE(m_root->expectPassingOver<SetUserSelfRegistrationOptionsResponse>());
        m_root->send(SetSmtpServerOptionsRequest(m_root->nextRequestId(), smtp));
        ASSERT_TRUE(m_root->expectPassingOver<SetSmtpServerOptionsResponse>());
    }

    // The guest's answer to a request.
    template<typename Response, typename Request, typename... Args>
    std::unique_ptr<Response> ask(Args &&...args)
    {
        // The request gets the guest's next id followed by args; the guest waits up to 20000 for
        // the reply of the given type.
        m_guest->send(Request(m_guest->nextRequestId(), std::forward<Args>(args)...));
        return m_guest->expect<Response>(20000);
    }

    std::unique_ptr<SendEmailAddressVerificationCodeResponse> askForCode(const QString &userName,
                                                                         const QString &emailAddress)
    {
        return ask<SendEmailAddressVerificationCodeResponse, SendEmailAddressVerificationCodeRequest>(
                userName, emailAddress);
    }

    RegistrationError::Value registerAs(const QString &userName, const QString &password,
                                        const QString &emailAddress = QString(),
                                        const QString &code = QString())
    {
        const auto response = ask<UserSelfRegistrationResponse, UserSelfRegistrationRequest>(
                userName, password, emailAddress, code);
        // A missing reply becomes UnspecifiedError, so a timeout fails the comparison instead of
        // dereferencing null.
        return response ? response->userSelfRegistrationError().value() : RegistrationError::UnspecifiedError;
    }

    bool isCodePending(const QString &userName, const QString &emailAddress, const QString &code)
    {
        const auto response = ask<CheckEmailAddressVerificationCodeResponse,
                                  CheckEmailAddressVerificationCodeRequest>(userName, emailAddress, code);
        // Also false when no reply came, which the callers expecting false cannot tell apart from
        // a rejected code.
        return response && response->isVerificationCodeValid();
    }

    ManualClock m_clock;
    TestCertificateAuthority m_authority;
    QSslConfiguration m_defaultTls;
    std::unique_ptr<TestClient> m_root;
    std::unique_ptr<TestClient> m_guest;
};

TEST_F(EmailRequestsEndToEndTest, RequirementsFollowTheOptions)
{
    // Each pair is applied and then read back through the requirements request, which must mirror
    // it.
    const std::pair<bool, bool> settings[] = {{false, false}, {true, false}, {true, true}};
    for (const auto &[enabled, verified] : settings) {
        configure(enabled, verified);
        const auto response = ask<UserSelfRegistrationRequirementsResponse,
                                  UserSelfRegistrationRequirementsRequest>();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->isUserSelfRegistrationEnabled(), enabled);
        EXPECT_EQ(response->isEmailVerificationRequired(), verified);
    }
}

TEST_F(EmailRequestsEndToEndTest, UserNameIsAvailableWhenValidAndFree)
{
    // "Taken" is available while "taken" is not, so names compare in exact case. The empty name, a
    // 129-character name and a non-ASCII name are unavailable even though nobody holds them.
    const struct
    {
        QString userName;
        bool isAvailable;
    } cases[] = {
        {"newcomer", true},  {"Taken", true},           {"taken", false},
        {"", false},         {QString(129, 'a'), false}, {QStringLiteral("caf\u00e9"), false},
    };
    for (const auto &c : cases) {
        const auto response = ask<IsUserNameAvailableResponse, IsUserNameAvailableRequest>(c.userName);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->isUserNameAvailable(), c.isAvailable) << qPrintable(c.userName);
    }
    // Also for a client that has logged in.
    m_root->send(IsUserNameAvailableRequest(m_root->nextRequestId(), QStringLiteral("newcomer")));
    const auto response = m_root->expectPassingOver<IsUserNameAvailableResponse>();
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isUserNameAvailable());
}

// Without verification nobody is mailed, and an account has no address.
TEST_F(EmailRequestsEndToEndTest, RegistrationWithoutVerification)
{
    // Trace: with registration off, both registration and code requests are refused as disabled.
    // With registration on but no verification, the code request gets
    // EmailAddressVerificationDisabled and no text.
    configure(false, false);
    EXPECT_EQ(registerAs("newcomer", "n-secret"), RegistrationError::UserSelfRegistrationDisabled);
    const auto disabled = askForCode("newcomer", "newcomer@example.org");
    ASSERT_TRUE(disabled);
    EXPECT_EQ(disabled->sendEmailAddressVerificationCodeError(), CodeError::UserSelfRegistrationDisabled);

    configure(true, false);
    const auto unverified = askForCode("newcomer", "newcomer@example.org");
    ASSERT_TRUE(unverified);
    EXPECT_EQ(unverified->sendEmailAddressVerificationCodeError(), CodeError::EmailAddressVerificationDisabled);
    EXPECT_TRUE(unverified->errorString().isEmpty());

    // Registration ignores the address and code it is given when verification is off. The last
    // case repeats a successful one and fails because the name is now taken.
    const struct
    {
        QString userName;
        QString password;
        RegistrationError::Value error;
    } cases[] = {
        {"taken", "n-secret", RegistrationError::InvalidUserName},
        {"", "n-secret", RegistrationError::InvalidUserName},
        {"newcomer", "", RegistrationError::InvalidPassword},
        {"newcomer", "with space", RegistrationError::InvalidPassword},
        {"newcomer", "n-secret", RegistrationError::NoError},
        {"newcomer", "n-secret", RegistrationError::InvalidUserName},
    };
    for (const auto &c : cases)
        EXPECT_EQ(registerAs(c.userName, c.password, "ignored@example.org", "0123456789ABCDEF"), c.error)
                << qPrintable(c.userName + " / " + c.password);

    const User created = m_engine->userEngine()->findUserByUserName("newcomer");
    ASSERT_FALSE(created.isNull());
    EXPECT_FALSE(created.isAdmin());
    EXPECT_EQ(created.status(), UserStatus::Active);
    // The account holds no address even though every registration above sent one.
    EXPECT_TRUE(created.properties().emailAddresses().isEmpty());
    const auto newcomer = loggedInClient("newcomer", "n-secret");
    EXPECT_TRUE(newcomer);
}

// Refusals that come before any mail: nothing is made or sent for them.
TEST_F(EmailRequestsEndToEndTest, CodeRequestsThatNeedNoMailServer)
{
    configure(true, true);
    User withAddress = m_engine->userEngine()->findUserByUserName("taken");
    UserProperties properties = withAddress.properties();
    properties.setEmailAddress(QStringLiteral("Taken@Example.org"));
    m_engine->userEngine()->updateUser(User(withAddress.userId(), withAddress.userName(),
                                            withAddress.passwordHash(), withAddress.status(),
                                            withAddress.isAdmin(), properties,
                                            withAddress.createdUtcMillis(),
                                            withAddress.lastModifiedUtcMillis()));
    // An address with two "@", one carrying a line break and a second command, one with a space,
    // and one with an over-long local part are all refused before any mail, as EmailSendingError
    // with the text "Invalid e-mail address". An over-long user name gets UnspecifiedError with
    // "Invalid user name".
    const struct
    {
        QString userName;
        QString emailAddress;
        CodeError::Value error;
        QString errorString;
    } cases[] = {
        {"taken", "new@example.org", CodeError::UsernameIsAlreadyInUse, ""},
        {"newcomer", "taken@example.org", CodeError::EmailAddressIsAlreadyInUse, ""},
        {"newcomer", "a@b@example.org", CodeError::EmailSendingError, "Invalid e-mail address"},
        {"newcomer", "x@example.org>\r\nRCPT TO:<victim@example.org", CodeError::EmailSendingError,
         "Invalid e-mail address"},
        {"newcomer", "new comer@example.org", CodeError::EmailSendingError, "Invalid e-mail address"},
        {"newcomer", QString(250, 'a') + "@example.org", CodeError::EmailSendingError,
         "Invalid e-mail address"},
        {QString(129, 'n'), "new@example.org", CodeError::UnspecifiedError, "Invalid user name"},
    };
    for (const auto &c : cases) {
        const auto response = askForCode(c.userName, c.emailAddress);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->sendEmailAddressVerificationCodeError(), c.error) << qPrintable(c.emailAddress);
        EXPECT_EQ(response->errorString(), c.errorString);
    }
    // None of them left a code: a registration finds nothing to match.
    EXPECT_EQ(registerAs("newcomer", "n-secret", "a@b@example.org", ""),
              RegistrationError::EmailAddressVerificationFailed);
}

// The settings reach the client whole: SMTPS, STARTTLS, or a plain relay
// only where the administrator allows one. Every failure is told in words.
TEST_F(EmailRequestsEndToEndTest, TestEmailOutcomes)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    using Encryption = SmtpTestServer::Encryption;
    const struct
    {
        const char *name;
        Encryption encryption;
        bool requiresAuth;
        bool useSmtps;
        bool isPlainAllowed;
        QString password;
        QString recipient;
        QString errorText;
    } cases[] = {
        {"STARTTLS", Encryption::StartTls, true, false, false, "m-secret", "admin@example.org", ""},
        {"SMTPS", Encryption::Implicit, true, true, false, "m-secret", "admin@example.org", ""},
        {"plain relay allowed", Encryption::None, false, false, true, "", "admin@example.org", ""},
        {"plain relay not allowed", Encryption::None, false, false, false, "", "admin@example.org",
         "Connection to SMTP server failed"},
        {"recipient refused", Encryption::StartTls, true, false, false, "m-secret",
         "refused@example.org", "SMTP server internal error occurred"},
        {"wrong password", Encryption::StartTls, true, false, false, "wrong", "admin@example.org",
         "Authentication to SMTP server failed"},
        {"injected recipient", Encryption::StartTls, true, false, false, "m-secret",
         "admin@example.org>\r\nRCPT TO:<victim@example.org", "SmtpClient::send failed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SmtpTestServer::Options serverOptions = c.requiresAuth ? startTlsWithAuth() : SmtpTestServer::Options();
        serverOptions.encryption = c.encryption;
        serverOptions.refusedRecipients = {QStringLiteral("refused@example.org")};
        const auto smtp = startSmtp(serverOptions);
        ASSERT_TRUE(smtp);
        // Registration stays off; only the SMTP settings matter. No user name is given for servers
        // that take mail without a login.
        configure(false, false,
                  smtpOptions(smtp->port(), c.requiresAuth ? QStringLiteral("mailer") : QString(),
                              c.password, c.useSmtps, c.isPlainAllowed));
        const auto response = sendTestEmail(c.recipient);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->errorText(), c.errorText);
        // Every failure case must have left the test server without any message.
        if (!c.errorText.isEmpty()) {
            EXPECT_TRUE(smtp->receivedMessages().isEmpty());
            continue;
        }
        ASSERT_TRUE(smtp->waitForMessages(1));
        const QJsonObject mail = smtp->receivedMessages().constFirst();
        // The server's tls flag must be true for both STARTTLS and SMTPS, and false only for the
        // plain relay.
        EXPECT_EQ(mail.value("tls").toBool(), c.encryption != Encryption::None);
        EXPECT_EQ(mail.value("mail_from").toString(), kSender);
        EXPECT_EQ(recipientsOf(mail), QStringList{c.recipient});
        const QJsonObject headers = mail.value("headers").toObject();
        EXPECT_EQ(headers.value("Subject").toString(), "Test Email from Halvex server");
        EXPECT_EQ(headers.value("From").toString(), "Front Desk <server@example.org>");
        // The display name is the address, quoted for its "@".
        EXPECT_EQ(headers.value("To").toString(), "\"admin@example.org\" <admin@example.org>");
        EXPECT_EQ(mail.value("text").toString().trimmed(),
                  "If you receive this message, it means that SMTP for Halvex server settings are correct.");
    }
}

// A mail server that is down is retried by the client for ever; the
// administrator hears within the give-up time.
TEST_F(EmailRequestsEndToEndTest, TestEmailToServerDownGivesUp)
{
    // The port comes from a listener that is closed again at once, so connecting to it is refused.
    // The clock moves 15000 once the server holds the request.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    configure(false, false, smtpOptions(port));
    const auto response = sendTestEmail("admin@example.org", 15000);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->errorText(), "Connection to SMTP server failed");
}

// The whole road of a person without an account: requirements, name, code
// by mail, check, registration, login.
TEST_F(EmailRequestsEndToEndTest, RegistrationWithVerifiedAddress)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const auto smtp = startSmtp(startTlsWithAuth());
    ASSERT_TRUE(smtp);
    // The sender display name is empty here, and the expected From header then reads "Halvex
    // Server"; the To display name is the user name.
    configure(true, true, smtpOptions(smtp->port(), "mailer", "m-secret", false, false, QString()));
    const auto requirements = ask<UserSelfRegistrationRequirementsResponse,
                                  UserSelfRegistrationRequirementsRequest>();
    ASSERT_TRUE(requirements);
    EXPECT_TRUE(requirements->isUserSelfRegistrationEnabled());
    EXPECT_TRUE(requirements->isEmailVerificationRequired());
    const auto available = ask<IsUserNameAvailableResponse, IsUserNameAvailableRequest>("newcomer");
    ASSERT_TRUE(available);
    EXPECT_TRUE(available->isUserNameAvailable());

    const QString address = QStringLiteral("newcomer@example.org");
    const auto sent = askForCode("newcomer", address);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->sendEmailAddressVerificationCodeError(), CodeError::NoError);
    EXPECT_TRUE(sent->errorString().isEmpty());
    ASSERT_TRUE(smtp->waitForMessages(1));
    const QJsonObject mail = smtp->receivedMessages().constFirst();
    EXPECT_EQ(recipientsOf(mail), QStringList{address});
    const QJsonObject headers = mail.value("headers").toObject();
    EXPECT_EQ(headers.value("Subject").toString(), "Email Address Verification Code");
    EXPECT_EQ(headers.value("From").toString(), "Halvex Server <server@example.org>");
    EXPECT_EQ(headers.value("To").toString(), "newcomer <newcomer@example.org>");
    const QString code = codeIn(mail);
    ASSERT_FALSE(code.isEmpty()) << qPrintable(mail.value("text").toString());

    // A code checks only with its own name and address; the three misses each change one of the
    // three values.
    EXPECT_TRUE(isCodePending("newcomer", address, code));
    EXPECT_FALSE(isCodePending("newcomer", "other@example.org", code));
    EXPECT_FALSE(isCodePending("other", address, code));
    EXPECT_FALSE(isCodePending("newcomer", address, code == "0123456789ABCDEF" ? "FEDCBA9876543210" : "0123456789ABCDEF"));

    // The code checks above did not use the code up: after two failed registrations the right one
    // still succeeds.
    EXPECT_EQ(registerAs("newcomer", "n-secret", "other@example.org", code),
              RegistrationError::EmailAddressVerificationFailed);
    EXPECT_EQ(registerAs("newcomer", "n-secret", address, ""), RegistrationError::EmailAddressVerificationFailed);
    EXPECT_EQ(registerAs("newcomer", "n-secret", address, code), RegistrationError::NoError);

    const User created = m_engine->userEngine()->findUserByUserName("newcomer");
    ASSERT_FALSE(created.isNull());
    // The account holds exactly the verified address.
    EXPECT_EQ(created.properties().emailAddresses(), QStringList{address});
    EXPECT_FALSE(created.isAdmin());
    const auto taken = ask<IsUserNameAvailableResponse, IsUserNameAvailableRequest>("newcomer");
    ASSERT_TRUE(taken);
    EXPECT_FALSE(taken->isUserNameAvailable());
    EXPECT_TRUE(loggedInClient("newcomer", "n-secret"));
}

// Each code is a mail: a name or an address (in any letter case) gets a new
// one only a minute after the last, and then only the new one counts; one
// requester's address gets a few a minute, whatever the names.
TEST_F(EmailRequestsEndToEndTest, RepeatedCodeRequestsAreRefusedForAMinute)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    // Default options: no encryption and no login, so the server options allow a plain relay and
    // give empty credentials.
    SmtpTestServer::Options relay;
    const auto smtp = startSmtp(relay);
    ASSERT_TRUE(smtp);
    configure(true, true, smtpOptions(smtp->port(), QString(), QString(), false, true));
    const auto first = askForCode("newcomer", "newcomer@example.org");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->sendEmailAddressVerificationCodeError(), CodeError::NoError);
    // Refused within the minute: the same pair, the same name with a new address, the same address
    // under another name, and that address in other letter case. Each gets UnspecifiedError with
    // "Too many requests".
    const std::pair<QString, QString> repeats[] = {{"newcomer", "newcomer@example.org"},
                                                   {"newcomer", "second@example.org"},
                                                   {"other", "newcomer@example.org"},
                                                   {"other", "NewComer@Example.org"}};
    for (const auto &[userName, address] : repeats) {
        const auto refused = askForCode(userName, address);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->sendEmailAddressVerificationCodeError(), CodeError::UnspecifiedError);
        EXPECT_EQ(refused->errorString(), "Too many requests");
    }
    // A minute on with the guest kept alive, the name may get a code for a new address. Only the
    // newer mail's code checks.
    ASSERT_TRUE(passTimeWhileGuestStays(60000));
    const auto second = askForCode("newcomer", "second@example.org");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->sendEmailAddressVerificationCodeError(), CodeError::NoError);
    ASSERT_TRUE(smtp->waitForMessages(2));
    const QList<QJsonObject> mails = smtp->receivedMessages();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_FALSE(isCodePending("newcomer", "newcomer@example.org", codeIn(mails[0])));
    EXPECT_TRUE(isCodePending("newcomer", "second@example.org", codeIn(mails[1])));

    // Within this minute the guest's address has made second, third and fourth, which is three
    // codes. So fifth is refused even though its name and address are new.
    for (const QString name : {"third", "fourth"}) {
        const auto sent = askForCode(name, name + "@example.org");
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->sendEmailAddressVerificationCodeError(), CodeError::NoError);
    }
    const auto tooMany = askForCode("fifth", "fifth@example.org");
    ASSERT_TRUE(tooMany);
    EXPECT_EQ(tooMany->sendEmailAddressVerificationCodeError(), CodeError::UnspecifiedError);
    EXPECT_EQ(tooMany->errorString(), "Too many requests");
}

// A mail server that takes the connection and never answers: the guest
// hears TimedOut, and the code made stays pending (a late mail still works).
TEST_F(EmailRequestsEndToEndTest, StalledMailServerAnswersTimedOut)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    // The stalling server takes the connection and never answers. The ping shows the request was
    // taken before the clock moves.
    SmtpTestServer::Options stalling;
    stalling.stalls = true;
    const auto smtp = startSmtp(stalling);
    ASSERT_TRUE(smtp);
    configure(true, true, smtpOptions(smtp->port()));
    m_guest->send(SendEmailAddressVerificationCodeRequest(m_guest->nextRequestId(), "newcomer",
                                                          "newcomer@example.org"));
    m_guest->send(PingRequest(m_guest->nextRequestId(), 0, 0));
    ASSERT_TRUE(m_guest->expect<PingResponse>());
    // At 14000 nothing has come yet; at 15000 the answer is TimedOut with no error text.
    m_clock.advance(14000);
    EXPECT_TRUE(m_guest->expectSilence(200));
    m_clock.advance(1000);
    const auto response = m_guest->expect<SendEmailAddressVerificationCodeResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->sendEmailAddressVerificationCodeError(), CodeError::TimedOut);
    EXPECT_TRUE(response->errorString().isEmpty());
}

// A person registering may take as long as a verification code lives
// before logging in, counted from the TLS handshake; a stranger whose name
// check came where nobody may register has the usual 30 s, pings or not.
TEST_F(EmailRequestsEndToEndTest, ASelfRegistrationUnderWayGetsLongerToLogIn)
{
    // A margin of two server ticks on each side of a deadline, so a check lands clearly before or
    // clearly after it.
    constexpr qint64 pastDue = 2 * GreenTimerContext::kTickMillis;
    const auto ping = [](TestClient &client) {
        client.send(PingRequest(client.nextRequestId(), 0, 0));
        return client.expect<PingResponse>() != nullptr;
    };
    // m_guest asks about a name while registration is off, so it keeps the usual limit. The new
    // client asks while registration is on, which gives it the longer limit.
    configure(false, false);
    ASSERT_TRUE((ask<IsUserNameAvailableResponse, IsUserNameAvailableRequest>("newcomer")));
    configure(true, false);
    const auto registering = handshakenClient();
    ASSERT_TRUE(registering);
    registering->send(IsUserNameAvailableRequest(registering->nextRequestId(), "newcomer"));
    ASSERT_TRUE(registering->expect<IsUserNameAvailableResponse>());

    // Trace for m_guest: pings at 20000 and at 30000 - pastDue succeed, and at 30000 + pastDue it
    // is cut off, pings or not.
    m_clock.advance(20000);
    ASSERT_TRUE(ping(*m_guest) && ping(*registering));
    m_clock.advance(10000 - pastDue);
    ASSERT_TRUE(ping(*m_guest));
    m_clock.advance(2 * pastDue);
    ASSERT_TRUE(m_guest->waitForDisconnected());
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "No login within 30000 ms of the TLS handshake. "),
              1);

    // The registering client pings every 20000. The loop ends with the clock at 290000 + pastDue,
    // after 13 steps from 30000 + pastDue.
    for (qint64 passed = 30000 + pastDue; passed < 290000; passed += 20000) {
        m_clock.advance(20000);
        ASSERT_TRUE(ping(*registering)) << passed;
    }
    // This brings the clock to 300000 - pastDue, where the ping still succeeds; the next advance
    // passes 300000 and the client is cut off.
    m_clock.advance(10000 - 2 * pastDue);
    ASSERT_TRUE(ping(*registering));
    m_clock.advance(2 * pastDue);
    ASSERT_TRUE(registering->waitForDisconnected());
    EXPECT_EQ(logs().countStartingWith(QtInfoMsg, "No login within 300000 ms of the TLS handshake, "
                                                  "a self-registration under way."),
              1)
            << qPrintable(logs().dump());
}

// Invitations have no handler: a logged-in client hears so.
TEST_F(EmailRequestsEndToEndTest, InvitationsAreUnhandled)
{
    // Each request is built with root's next id, and each must draw a ServerErrorEvent with its
    // own explanation.
    const std::pair<std::unique_ptr<NetworkMessage>, QString> cases[] = {
        {std::make_unique<SendInviteRequest>(m_root->nextRequestId(), 1, 2), "Unhandled case: 248"},
        {std::make_unique<AcceptInviteRequest>(m_root->nextRequestId(), 1, 2), "Unhandled case: 251"},
        {std::make_unique<DeclineInviteRequest>(m_root->nextRequestId(), 1, 2), "Unhandled case: 254"},
    };
    for (const auto &[request, explanation] : cases) {
        m_root->send(*request);
        const auto event = m_root->expectPassingOver<ServerErrorEvent>();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->explanation(), explanation);
    }
}

} // namespace
