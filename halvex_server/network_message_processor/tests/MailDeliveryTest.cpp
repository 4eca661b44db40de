/*
 * Drives MailDelivery against a fake SMTP client put in through its replaceable client factory,
 * under a manual clock that the tests move. The fixture's send builds one fixed mail and records
 * each outcome and error value that the delivery reports. The fake keeps the config and message it
 * was given, and through finish it emits the sending-finished signal under the tag it received.
 * The tests check that the stored options reach the client's config, that each delivery reports
 * one outcome and then deletes its client, that giving up waits the whole time, and that deleting
 * the owner ends a delivery with no outcome.
 */
#include "impl/handlers/MailDelivery.h"

#include "MailMessage.h"
#include "SmtpClient.h"
#include "SmtpClientConfig.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "server_properties/SmtpServerOptions.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"

#include <QPointer>

#include <optional>

using network_message_processor_impl::MailDelivery;
using persistent_data_entities::SmtpServerOptions;
using Outcome = MailDelivery::Outcome;

namespace {

// Takes the message and says what the test tells it to.
class FakeSmtpClient : public SmtpClient
{
public:
    FakeSmtpClient(const SmtpClientConfig &config, bool acceptsMessages, QObject *parent)
        : SmtpClient(parent)
        , m_config(config)
        , m_acceptsMessages(acceptsMessages)
    {
    }

    const SmtpClientConfig &config() const override { return m_config; }
    const QString &backupName() const override { return m_backupName; }
    // Keeps the message and the tag MailDelivery chose, and answers with the acceptance fixed at
    // construction; a false answer is what the tests expect to end as Outcome::Refused, with no
    // finish needed.
    bool send(const MailMessage &message, const QString &mailTag) override
    {
        m_message = message;
        m_mailTag = mailTag;
        return m_acceptsMessages;
    }

    // Emits under the tag saved by send, so the delivery sees a report for its own mail; a finish
    // before any send would emit an empty tag.
    void finish(int error) { emit mailMessageSendingFinished(m_mailTag, SmtpClientError(error)); }

    // Public so that a test can compare it with the message that MailDelivery should have built.
    MailMessage m_message;

private:
    SmtpClientConfig m_config;
    QString m_backupName;
    QString m_mailTag;
    bool m_acceptsMessages;
};

// One reported outcome; error holds the SmtpClientError value as an int, and the tests expect 0
// where the client reported nothing.
struct Result
{
    Outcome outcome;
    int error;
};

class MailDeliveryTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // The previous factory is kept so that TearDown can restore it; otherwise later tests
        // would go on making fakes through a lambda bound to this destroyed fixture.
        m_previousFactory = MailDelivery::replaceClientFactory(
                [this](const SmtpClientConfig &config, QObject *parent) {
                    // Reads m_acceptsMessages when the client is made, so a case must set the flag
                    // before send; m_client is a QPointer, so it turns null once the delivery
                    // deletes the client.
                    m_client = new FakeSmtpClient(config, m_acceptsMessages, parent);
                    return m_client.data();
                });
    }

    void TearDown() override
    {
        MailDelivery::replaceClientFactory(m_previousFactory);
        LogCapturingTest::TearDown();
    }

    void send(const SmtpServerOptions &options = someOptions())
    {
        const MailDelivery::Mail mail{QStringLiteral("Front Desk"),
                                      MailAddress(QStringLiteral("ann@example.org"), QStringLiteral("ann")),
                                      QStringLiteral("Subject line"), QStringLiteral("Body text")};
        // m_owner ties the delivery's life to the fixture; each call of the callback appends one
        // result, so a count above one shows a doubled outcome.
        MailDelivery::send(options, mail, &m_owner, [this](Outcome outcome, const SmtpClientError &error) {
            m_results.append({outcome, error.value()});
        });
    }

    // Port 465 with useSmtps true and plain connections not allowed, the last two arguments being
    // those two flags.
    static SmtpServerOptions someOptions()
    {
        return SmtpServerOptions(QStringLiteral("mail.example.org"), 465, QStringLiteral("relay-user"),
                                 QStringLiteral("relay-secret"), QStringLiteral("server@example.org"),
                                 QStringLiteral("Halvex"), true, false);
    }

    // Lets the give-up timer's ticks run.
    static void runTicks() { test_support::waitUntil([] { return false; }, 200); }

    ManualClock m_clock;
    QObject m_owner;
    bool m_acceptsMessages = true;
    QPointer<FakeSmtpClient> m_client;
    QList<Result> m_results;
    MailDelivery::ClientFactory m_previousFactory;
};

// The client is made from every stored option: an SMTPS port or the
// administrator's choice of a plain connection would be lost otherwise.
TEST_F(MailDeliveryTest, ClientIsConfiguredWithEveryOptionAndGetsTheMail)
{
    struct Case
    {
        bool useSmtps;
        bool isUnencryptedAllowed;
        SmtpClientConfig::Protocol protocol;
    };
    // useSmtps picks the Smtps protocol and its absence picks Smtp, while the unencrypted flag
    // passes unchanged into the config.
    for (const Case &c : {Case{true, false, SmtpClientConfig::Smtps},
                          Case{false, true, SmtpClientConfig::Smtp},
                          Case{false, false, SmtpClientConfig::Smtp}}) {
        send(SmtpServerOptions(QStringLiteral("mail.example.org"), 2525, QStringLiteral("relay-user"),
                               QStringLiteral("relay-secret"), QStringLiteral("server@example.org"),
                               QStringLiteral("Halvex"), c.useSmtps, c.isUnencryptedAllowed));
        ASSERT_TRUE(m_client);
        EXPECT_EQ(m_client->config(),
                  SmtpClientConfig(c.protocol, QStringLiteral("mail.example.org"), 2525,
                                   QStringLiteral("relay-user"), QStringLiteral("relay-secret"),
                                   c.isUnencryptedAllowed));
        // The sender is the options' address with the mail's display name, Front Desk, not the
        // options' Halvex; recipient, subject and body come from the mail, as plain text.
        EXPECT_EQ(m_client->m_message,
                  MailMessage(MailAddress(QStringLiteral("server@example.org"), QStringLiteral("Front Desk")),
                              {MailAddress(QStringLiteral("ann@example.org"), QStringLiteral("ann"))},
                              QStringLiteral("Subject line"), QStringLiteral("Body text"),
                              MailMessage::PlainText));
        // Each case ends its delivery so that the next send gets a fresh client, and the three
        // Sent results can be counted afterwards.
        m_client->finish(SmtpClientError::NoError);
    }
    ASSERT_EQ(m_results.size(), 3);
    for (const Result &result : m_results)
        EXPECT_EQ(result.outcome, Outcome::Sent);
}

TEST_F(MailDeliveryTest, EachOutcomeComesOnceAndTheClientGoes)
{
    struct Case
    {
        bool acceptsMessages;
        std::optional<int> clientError; // what the client reports, if anything
        qint64 advanceMillis;
        Result expected;
    };
    // A NoError report gives Sent; any other client error gives Failed with that value, such as 7
    // giving 7; a send answered false gives Refused with no report; silence for giveUpMillis gives
    // GaveUp.
    const Case cases[] = {
        {true, SmtpClientError::NoError, 0, {Outcome::Sent, 0}},
        {true, SmtpClientError::AuthError, 0, {Outcome::Failed, 2}},
        {true, 7, 0, {Outcome::Failed, 7}},
        {false, std::nullopt, 0, {Outcome::Refused, 0}},
        {true, std::nullopt, MailDelivery::giveUpMillis, {Outcome::GaveUp, 0}},
    };
    for (const Case &c : cases) {
        m_results.clear();
        m_acceptsMessages = c.acceptsMessages;
        send();
        if (c.clientError)
            m_client->finish(*c.clientError);
        m_clock.advance(c.advanceMillis);
        // Only the give-up case waits, since its outcome comes from a timer tick in the event
        // loop, while the others are reported inside send or finish.
        if (c.advanceMillis) {
            ASSERT_TRUE(test_support::waitUntil([this] { return !m_results.isEmpty(); }));
        }
        ASSERT_EQ(m_results.size(), 1);
        EXPECT_EQ(m_results[0].outcome, c.expected.outcome);
        EXPECT_EQ(m_results[0].error, c.expected.error);
        // Nothing after the outcome: neither the client nor the give-up time.
        if (m_client)
            m_client->finish(SmtpClientError::NoError);
        // A second report and a second give-up time must both be ignored, and the client must be
        // deleted in every case, the refused one included.
        m_clock.advance(MailDelivery::giveUpMillis);
        ASSERT_TRUE(test_support::waitUntil([this] { return !m_client; }));
        runTicks();
        EXPECT_EQ(m_results.size(), 1);
    }
}

TEST_F(MailDeliveryTest, GiveUpWaitsItsWholeTime)
{
    send();
    // Timers fire within half a tick of their time.
    m_clock.advance(MailDelivery::giveUpMillis - GreenTimerContext::kTickMillis);
    runTicks();
    EXPECT_TRUE(m_results.isEmpty());
    // One more tick reaches giveUpMillis exactly, so the timer fires and the wait then sees
    // GaveUp.
    m_clock.advance(GreenTimerContext::kTickMillis);
    ASSERT_TRUE(test_support::waitUntil([this] { return !m_results.isEmpty(); }));
    EXPECT_EQ(m_results[0].outcome, Outcome::GaveUp);
}

// A handler that goes first (its connection closed) takes the delivery
// with it, and nothing calls back into it.
TEST_F(MailDeliveryTest, OwnerGoneEndsTheDeliveryWithoutOutcome)
{
    // On the heap so that the test can delete it while the delivery is still pending.
    auto *owner = new QObject;
    MailDelivery::send(someOptions(), {QString(), MailAddress(QStringLiteral("a@b.c"), QString()), {}, {}},
                       owner, [this](Outcome outcome, const SmtpClientError &) {
                           m_results.append({outcome, 0});
                       });
    ASSERT_TRUE(m_client);
    delete owner;
    // The client is deleted along with its owner, at once and not on a later turn of the event
    // loop.
    EXPECT_FALSE(m_client);
    m_clock.advance(MailDelivery::giveUpMillis);
    runTicks();
    // Even past the give-up time, no callback runs for a delivery whose owner was deleted.
    EXPECT_TRUE(m_results.isEmpty());
}

} // namespace
