/*
 * Tests the manager that fetches APNs and FCM access tokens from the push-token service, using an
 * HTTPS fake of the services, an in-memory engine holding the push on/off property, and a manual
 * clock. The manager asks once as soon as it starts, then checks every CheckIntervalMillis and
 * renews when either token has under ten minutes left. Switching push off stops the checks but
 * keeps the tokens; switching it on asks at once. Tests move time by advancing the clock and
 * spinning the event loop until a condition holds. They count requests in flight as the
 * PushServiceReply children of the manager.
 */
#include "FakePushServices.h"
#include "engine/ServerPropertyEngine.h"
#include "engine_fakes/InMemoryEngine.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"
#include "impl/PushTokensReply.h"
#include "prime/GreenTimer.h"
#include "prime/ManualClock.h"
#include "server_properties/PushNotificationOptions.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <memory>

using push_notification_sender_impl::PushServiceReply;
using push_notification_sender_impl::PushTokenManager;
using test_support::waitUntil;

namespace {

// Captures log lines so that tests can count warnings and debug lines by their start.
class PushTokenManagerTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // The fake services run as a separate program, which the sanitizer build does not allow.
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        // The manager sends the application version as a query parameter, and the first test
        // checks it against this exact value.
        QCoreApplication::setApplicationVersion("2.5.2.25062515");
        setPushEnabled(true); // the engine in memory starts with them off
        QString error;
        // With no fake running, every later step would only see connection failures, so the test
        // stops here.
        ASSERT_TRUE(m_fake.start(&error)) << error.toStdString();
    }

    // Token expiry times in the fake's replies are in whole seconds, so the clock's milliseconds
    // are divided down.
    qint64 nowSeconds() const { return m_clock.utcMillis() / 1000; }

    void setPushEnabled(bool isEnabled)
    {
        m_engine.serverPropertyEngine()->setPushNotificationOptions(
                persistent_data_entities::PushNotificationOptions(isEnabled));
    }

    std::unique_ptr<PushTokenManager> startManager(const PushServiceSettings &settings)
    {
        return std::make_unique<PushTokenManager>(&m_engine, settings, nullptr);
    }

    // Lets the clock reach the next refresh check and runs it.
    void passOneCheck()
    {
        // A probe started now with the check's interval falls due at the same clock time as the
        // manager's check. Waiting for the probe spins the event loop until timers due at that
        // moment have run.
        GreenTimer probe;
        bool hasFired = false;
        QObject::connect(&probe, &GreenTimer::timeout, [&] { hasFired = true; });
        probe.setSingleShot(true);
        probe.startWithInterval(PushTokenManager::CheckIntervalMillis);
        m_clock.advance(PushTokenManager::CheckIntervalMillis);
        ASSERT_TRUE(waitUntil([&] { return hasFired; }));
    }

    // A request's reply object is a child of the manager while it is open, so this count is zero
    // when the manager is idle.
    static qsizetype requestsInFlight(const PushTokenManager &manager)
    {
        return manager.findChildren<PushServiceReply *>().size();
    }

    // A finished request's reply object goes a moment after its end.
    static bool waitUntilIdle(const PushTokenManager &manager)
    {
        return waitUntil([&] { return requestsInFlight(manager) == 0; });
    }

    // Log lines can come after the event that causes them, so the test polls until one of the
    // given type starts with the text.
    bool waitForLine(QtMsgType type, const QString &start)
    {
        return waitUntil([&] { return logs().countStartingWith(type, start) > 0; });
    }

    ManualClock m_clock;
    engine_fakes::InMemoryEngine m_engine;
    FakePushServices m_fake;
};

TEST_F(PushTokenManagerTest, AsksAtStartWithTheVersionAndHandsOutTheTokens)
{
    const auto manager = startManager(m_fake.settings());

    // Tokens arrive asynchronously after the first request, so the test waits for them. Only one
    // request may have been made by then.
    ASSERT_TRUE(waitUntil([&] { return manager->fcmAccessToken() == "fcm-token"; }));
    EXPECT_EQ(manager->apnsAccessToken(), "apns-token");
    const QList<QJsonObject> requests = m_fake.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].value("service"), FakePushServices::TokenService);
    EXPECT_EQ(requests[0].value("method"), "GET");
    EXPECT_EQ(requests[0].value("path"), "/pushtoken/api/v1/push_tokens");
    EXPECT_EQ(requests[0].value("query").toObject(),
              QJsonObject({{"halvex-version", "2.5.2.25062515"}}));
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Push tokens received successfully."), 1);
}

TEST_F(PushTokenManagerTest, RenewsWhenEitherTokenHasLessThanTenMinutesLeftAtACheck)
{
    const struct
    {
        qint64 apnsSecondsLeft;
        qint64 fcmSecondsLeft;
        bool isRenewed;
    } cases[] = {{601, 601, false}, {599, 601, true}, {601, 599, true}, {600, 600, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.apnsSecondsLeft << " / " << c.fcmSecondsLeft);
        // The time the next check will run, which is now plus one interval. Expiries are set
        // relative to it, so the seconds left are measured at the check itself.
        const qint64 checkSeconds = nowSeconds() + PushTokenManager::CheckIntervalMillis / 1000;
        ASSERT_TRUE(m_fake.setTokenReply(
                200, FakePushServices::tokensReply("apns-1", checkSeconds + c.apnsSecondsLeft,
                                                   "fcm-1", checkSeconds + c.fcmSecondsLeft)));
        const auto manager = startManager(m_fake.settings());
        ASSERT_TRUE(waitUntil([&] { return manager->apnsAccessToken() == "apns-1"; }));
        // Waits for the startup request's reply to go, so that it is not counted below as a
        // renewal.
        ASSERT_TRUE(waitUntilIdle(*manager));
        // The fake's line for the first request may be read after its answer
        // came: left for later, it would pass for a renewal.
        ASSERT_TRUE(m_fake.waitForRequests(1));
        m_fake.clearRequests();
        // Held, a renewal asked for at the check is still in flight when it is
        // counted: an answer over loopback could otherwise end it first.
        ASSERT_TRUE(m_fake.setTokenReply(0, {}));

        passOneCheck();

        // One open request after the check means a renewal was asked for. It stays open because
        // the reply is held.
        EXPECT_EQ(requestsInFlight(*manager), c.isRenewed ? 1 : 0);
        if (c.isRenewed) {
            EXPECT_TRUE(m_fake.waitForRequests(1));
        }
        m_fake.clearRequests();
    }
}

TEST_F(PushTokenManagerTest, SwitchingOffStopsTheChecksAndKeepsTheTokensSwitchingOnAsksAtOnce)
{
    // Push starts switched off, so no request is made at creation or at the check.
    setPushEnabled(false);
    const auto manager = startManager(m_fake.settings());
    passOneCheck();
    EXPECT_EQ(requestsInFlight(*manager), 0);

    setPushEnabled(true);
    // Switching on asks at once, without waiting for a check.
    ASSERT_TRUE(waitUntil([&] { return manager->apnsAccessToken() == "apns-token"; }));
    ASSERT_TRUE(waitUntilIdle(*manager));
    logs().clear();

    setPushEnabled(false);
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Push notifications disabled."), 1);
    // One hour later the tokens need renewing, but with push off the check asks nothing and the
    // old token stays. The fake still shows only the request made when push was switched on.
    m_clock.advance(3600 * 1000); // the tokens are now close to their expiry
    passOneCheck();
    EXPECT_EQ(requestsInFlight(*manager), 0);
    EXPECT_EQ(manager->apnsAccessToken(), "apns-token");
    EXPECT_EQ(m_fake.requests().size(), 1);

    ASSERT_TRUE(m_fake.setTokenReply(200, FakePushServices::tokensReply(
                                                  "apns-2", nowSeconds() + 86400, "fcm-2",
                                                  nowSeconds() + 86400)));
    // Switching on again asks at once and picks up the new reply.
    setPushEnabled(true);
    EXPECT_TRUE(waitUntil([&] { return manager->apnsAccessToken() == "apns-2"; }));
}

TEST_F(PushTokenManagerTest, RepliesThatCarryNoUsableTokens)
{
    const struct
    {
        int httpStatus;
        QByteArray body;
        QtMsgType lineType;
        QString line;
        QByteArray apnsTokenAfter;
        QByteArray fcmTokenAfter;
    } cases[] = {
            // Not JSON: the stored tokens may still be good.
            {200, "<html>busy</html>", QtCriticalMsg, "Invalid json", "apns-token", "fcm-token"},
            {200, R"({"server_error": {"code": 3, "details": "quota used up"}})", QtWarningMsg,
             "The pushtoken API answered with error 3 : quota used up", "", ""},
            {200, R"({"server_error": {"code": 7, "details": "new"}})", QtWarningMsg,
             "The pushtoken API answered with error 100 : new", "", ""},
            {200, R"({"tokens": {"apns": {"access_token": "apns-only", "expiration_time": 1}}})",
             QtDebugMsg, "Push tokens received successfully.", "apns-only", ""},
            {503, "{}", QtWarningMsg, "Can't access the pushtoken API at:", "apns-token",
             "fcm-token"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // Each case starts from a manager holding good tokens, so the effect of the faulty reply
        // on them can be seen.
        ASSERT_TRUE(m_fake.setTokenReply(200, FakePushServices::tokensReply(
                                                      "apns-token", nowSeconds() + 86400,
                                                      "fcm-token", nowSeconds() + 86400)));
        const auto manager = startManager(m_fake.settings());
        ASSERT_TRUE(waitUntil([&] { return manager->fcmAccessToken() == "fcm-token"; }));
        ASSERT_TRUE(m_fake.setTokenReply(c.httpStatus, c.body));
        logs().clear();

        // Switching off and on triggers an immediate request, which gets the faulty reply just
        // set.
        setPushEnabled(false);
        setPushEnabled(true);

        ASSERT_TRUE(waitForLine(c.lineType, c.line));
        EXPECT_EQ(manager->apnsAccessToken(), c.apnsTokenAfter);
        EXPECT_EQ(manager->fcmAccessToken(), c.fcmTokenAfter);
        // Only the success case logs at debug level, so it alone may log the success line.
        const bool isSuccess = c.lineType == QtDebugMsg;
        EXPECT_EQ(logs().countStartingWith(QtDebugMsg, "Push tokens received successfully."),
                  isSuccess ? 1 : 0);
        if (c.body.contains("\"code\": 7")) {
            EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "Unhandled case: 7"), 1);
        }
    }
}

TEST_F(PushTokenManagerTest, OneRequestAtATimeAndAnUnansweredOneEndsAfterTheTimeout)
{
    // The reply is held, so the first request stays open.
    ASSERT_TRUE(m_fake.setTokenReply(0, {}));
    PushServiceSettings settings = m_fake.settings();
    settings.setRequestTimeoutMillis(90000);
    const auto manager = startManager(settings);
    ASSERT_TRUE(m_fake.waitForRequests(1));

    // The check comes while the first request is open, so it starts no second one.
    passOneCheck(); // no tokens yet, but the first request is still open
    EXPECT_EQ(requestsInFlight(*manager), 1);
    m_clock.advance(30000);
    ASSERT_TRUE(waitForLine(QtWarningMsg, "Can't access the pushtoken API at:"));
    EXPECT_TRUE(waitUntilIdle(*manager));
    // Even after the failure the fake has seen only the one request.
    EXPECT_EQ(m_fake.requests().size(), 1);

    ASSERT_TRUE(m_fake.setTokenReply(200, FakePushServices::tokensReply(
                                                  "apns-token", nowSeconds() + 86400,
                                                  "fcm-token", nowSeconds() + 86400)));
    // The next check asks again and succeeds.
    passOneCheck();
    EXPECT_TRUE(waitUntil([&] { return manager->apnsAccessToken() == "apns-token"; }));
}

TEST_F(PushTokenManagerTest, AnUntrustedCertificateOrAClosedPortLogsAndGetsNoTokens)
{
    QTcpServer closed;
    // Binds to a free local port and closes it at once, so connecting there is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedUrl = QStringLiteral("https://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    PushServiceSettings untrusted = m_fake.settings();
    // With no trusted roots, the fake's certificate cannot be verified, which adds a critical
    // SSL-error line before the warning.
    untrusted.setCaCertificates({});
    PushServiceSettings unreachable = m_fake.settings();
    unreachable.setPushTokenServiceUrl(QUrl(closedUrl));
    const struct
    {
        PushServiceSettings settings;
        QString endpoint;
        bool hasTlsErrors;
    } cases[] = {{untrusted, m_fake.url(FakePushServices::TokenService), true},
                 {unreachable, closedUrl, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.endpoint.toStdString());
        logs().clear();
        const auto manager = startManager(c.settings);

        // The warning names the full request URL and is the same for both faults.
        const QString warning = "Can't access the pushtoken API at: \"" + c.endpoint
                + "/pushtoken/api/v1/push_tokens\". Likely you need to open this address in "
                  "the firewall. Push notifications for mobile clients will not work until "
                  "this issue is resolved.";
        ASSERT_TRUE(waitForLine(QtWarningMsg, warning));
        EXPECT_EQ(logs().countStartingWith(QtCriticalMsg, "{QSslError[error="),
                  c.hasTlsErrors ? 1 : 0);
        EXPECT_TRUE(manager->apnsAccessToken().isEmpty());
        // In neither case does the fake see a request: the TLS handshake fails before one is read,
        // or the connection goes to another port.
        EXPECT_TRUE(m_fake.requests().isEmpty());
    }
}

TEST_F(PushTokenManagerTest, WithoutATokenServiceNothingIsAsked)
{
    PushServiceSettings settings = m_fake.settings();
    // An empty token-service URL means the manager never asks, not even at a check.
    settings.setPushTokenServiceUrl({});
    const auto manager = startManager(settings);
    passOneCheck();
    EXPECT_EQ(requestsInFlight(*manager), 0);
    EXPECT_TRUE(m_fake.requests().isEmpty());
}

} // namespace
