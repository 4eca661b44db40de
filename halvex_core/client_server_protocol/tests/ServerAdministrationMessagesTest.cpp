/*
 * Tests the server administration messages: how the health response reads its optional uptime and
 * session count, that the crash request accepts any body, how the options requests treat
 * unreadable option bytes, and what the default forms print. Bodies come from bodyOf with the
 * request id first, and the fixture's log capture lets each case check which critical lines
 * decoding wrote.
 */
#include "BodyOf.h"
#include "messages/server_administration/ServerHealthResponse.h"
#include "messages/server_administration/SetPushNotificationOptionsRequest.h"
#include "messages/server_administration/SetServerSslOptionsRequest.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SimulateServerCrashRequest.h"
#include "messages/server_administration/TestPushNotificationRequest.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using persistent_data_entities::PushNotificationOptions;
using persistent_data_entities::ServerSslOptions;
using persistent_data_entities::SmtpServerOptions;

namespace {

// Prefix of the critical line logged when a body's entries do not fit the class.
const QString wrongArgs = QStringLiteral("Wrong args:");

// Serializes a health record whose figures are all distinct, so each reads back as a recognisable
// number; the tests expect totalRamInBytes to come back as 6.
QByteArray healthBytes()
{
    return ServerHealthSerializer::toByteArray(
        HalvexServerHealth(1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.5, 11.5, 12, 13, 14, 15));
}

// The health body up to the protocol versions, then the given entries.
template<typename... Tail> ArgList healthBody(const QByteArray &health, const Tail &...tail)
{
    // Five entries precede the tail: request id 4, the health bytes, a version text and two qint16
    // versions, so a full body with uptime, a middle number and the session count has eight
    // entries.
    return bodyOf(4, health, QStringLiteral("9.1"), qint16(21), qint16(21), tail...);
}

class ServerAdministrationMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(ServerAdministrationMessagesTest, healthUptimeAndCountsAreReadOnlyFromAFullBody)
{
    // Uptime and sessions stay 0 unless all eight entries are present, and a short tail or one of
    // other types is ignored rather than rejected; only uptime sent as Int32 fails, and in the
    // full case sessions is the last entry, 2, not the 3 before it.
    const struct Case
    {
        const char *name;
        ArgList body;
        bool isNull;
        qint64 uptime;
        qint32 sessions;
        const char *logLine;
    } cases[] = {
        {"older server", healthBody(healthBytes()), false, 0, 0, nullptr},
        {"six entries", healthBody(healthBytes(), qint64(50)), false, 0, 0, nullptr},
        {"seven entries of other types",
         healthBody(healthBytes(), QStringLiteral("x"), QStringLiteral("y")), false, 0, 0, nullptr},
        {"full", healthBody(healthBytes(), qint64(50), 3, 2), false, 50, 2, nullptr},
        {"full with uptime as Int32", healthBody(healthBytes(), 50, 3, 2), true, 0, 0,
         "Wrong args:"},
        {"empty health", healthBody(QByteArray()), true, 0, 0,
         "Cannot create ChatServerHealth from QByteArray"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Counts taken before decoding let each case check only the lines it added.
        const int linesBefore = criticalCount();
        const int namedLinesBefore
            = testCase.logLine ? criticalCountStartingWith(QLatin1String(testCase.logLine)) : 0;
        const ServerHealthResponse response = ServerHealthResponse::fromArgs(testCase.body);
        EXPECT_EQ(response.isNull(), testCase.isNull);
        EXPECT_EQ(response.halvexServerUptimeInMillis(), testCase.uptime);
        EXPECT_EQ(response.numberOfUserSessions(), testCase.sessions);
        // A null response reads totalRamInBytes as 0; the other cases decode the health bytes to
        // 6.
        EXPECT_EQ(response.halvexServerHealth().totalRamInBytes(), testCase.isNull ? 0 : 6);
        if (testCase.logLine) {
            EXPECT_EQ(criticalCountStartingWith(QLatin1String(testCase.logLine)) - namedLinesBefore,
                      1);
        } else {
            EXPECT_EQ(criticalCount(), linesBefore);
        }
    }
    // Even the default response writes all eight entries.
    EXPECT_EQ(ServerHealthResponse().toArgs().count(), 8);
}

// The request is never null: a request id that is not an Int32 reads as 0 and the thread type is
// then not read either, and the thread type is taken only from an Int8 after the id.
TEST_F(ServerAdministrationMessagesTest, crashRequestIsValidWhateverItsBody)
{
    const struct Case
    {
        const char *name;
        ArgList body;
        qint32 requestId;
        qint8 crashThreadType;
    } cases[] = {
        {"empty", bodyOf(), 0, 0},
        {"request id only", bodyOf(6), 6, 0},
        {"thread type as text", bodyOf(6, QStringLiteral("1")), 6, 0},
        {"no readable request id", bodyOf(qint64(6), qint8(1)), 0, 0},
        {"new thread", bodyOf(6, qint8(1)), 6, 1},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const auto request = SimulateServerCrashRequest::fromArgs(testCase.body);
        EXPECT_FALSE(request.isNull());
        EXPECT_EQ(request.requestId(), testCase.requestId);
        EXPECT_EQ(request.crashThreadType(), testCase.crashThreadType);
    }
    // None of these bodies logs a critical line.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ServerAdministrationMessagesTest, unreadableOptionsGiveANullRecordInAValidRequest)
{
    // Empty SMTP option bytes give a valid request that holds Null options.
    const auto smtp = SetSmtpServerOptionsRequest::fromArgs(bodyOf(2, QByteArray()));
    EXPECT_FALSE(smtp.isNull());
    EXPECT_TRUE(smtp.smtpServerOptions().isNull());

    const auto push = SetPushNotificationOptionsRequest::fromArgs(
        bodyOf(2, PushNotificationOptions(false).toByteArray()));
    EXPECT_FALSE(push.pushNotificationOptions().isNull());
    EXPECT_EQ(criticalCountStartingWith(wrongArgs), 0);

    // The password flag has no default.
    const QByteArray ssl = ServerSslOptions::defaultOptions().toByteArray();
    // Without the trailing flag the SSL request is null and logs one Wrong args line, while the
    // SMTP and push requests before it logged none.
    EXPECT_TRUE(SetServerSslOptionsRequest::fromArgs(bodyOf(2, ssl)).isNull());
    EXPECT_EQ(criticalCountStartingWith(wrongArgs), 1);
    EXPECT_TRUE(
        SetServerSslOptionsRequest::fromArgs(bodyOf(2, ssl, true)).changePrivateKeyPassword());
}

TEST_F(ServerAdministrationMessagesTest, nullFormsThatPrintTheirFields)
{
    // Includes an unknown target number 7 printing Unknown and a default request printing
    // isNull=true with target SenderOnly.
    const struct Case
    {
        QString actual;
        QString expected;
    } cases[] = {
        {TestPushNotificationRequest::fromArgs(bodyOf(1, 7)).toString(),
         QStringLiteral("TestPushNotificationRequest[isNull=false, requestId=1, target=Unknown]")},
        {TestPushNotificationRequest(1, TestPushNotificationRequest::AllUsers).toString(),
         QStringLiteral("TestPushNotificationRequest[isNull=false, requestId=1, target=AllUsers]")},
        {TestPushNotificationRequest().toString(),
         QStringLiteral(
             "TestPushNotificationRequest[isNull=true, requestId=0, target=SenderOnly]")},
        {SetPushNotificationOptionsRequest().toString(),
         QStringLiteral("SetPushNotificationOptionsRequest[requestId()=0, "
                        "m_pushNotificationOptions=%1]")
             .arg(PushNotificationOptions().toString())},
        {SetServerSslOptionsRequest().toString(),
         QStringLiteral("SetServerSslOptionsRequest[requestId()=0, m_serverSslOptions=%1, "
                        "m_changePrivateKeyPassword=false]")
             .arg(ServerSslOptions().toString())},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(testCase.actual, testCase.expected);
}

} // namespace
