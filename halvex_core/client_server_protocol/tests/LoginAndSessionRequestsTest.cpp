/*
 * Checks how LoginRequest, SetUserSessionSettingsRequest and SetPresenceStatusRequest decode
 * bodies of various lengths and values. It also checks how LoginRequest appears as text and in a
 * refused answer. loginBody builds the fixed first three entries (request id, user name, password)
 * and lets each case append the rest. Logins are read by entry count: 3, 5 and 6 entries are used,
 * 4 leaves entry 3 unread, and 7 is read as 6. A wrong type in entry 3 or 5 makes the request null
 * and logs one "Wrong args:" line. Out-of-range enum values log "Unexpected intValue" but keep the
 * request valid.
 */
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/SetPresenceStatusRequest.h"
#include "messages/sessions/SetUserSessionSettingsRequest.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using persistent_data_entities::ClientType;
using persistent_data_entities::PresenceStatus;
using persistent_data_entities::UserSessionSettings;

namespace {

// A value easy to search for, used to check that it is decoded back and that it never appears in
// the text form.
const QString password = QStringLiteral("s3cret-pass");

// A login body of the given length, with entries appended by `tail` after
// the first three.
ArgList loginBody(const std::function<void(ArgList &)> &tail)
{
    ArgList args;
    args.appendInt32(3);
    args.appendString(QStringLiteral("alice"));
    args.appendString(password);
    tail(args);
    return args;
}

class LoginAndSessionRequestsTest : public test_support::LogCapturingTest
{
};

TEST_F(LoginAndSessionRequestsTest, loginRequestReadsEntriesByCount)
{
    // Each case holds expected values. A null request is expected to report Unknown, an empty
    // token and false for the production flag.
    struct Case
    {
        const char *description;
        ArgList body;
        bool isNull;
        ClientType clientType;
        QString deviceToken;
        bool isProduction;
    };
    const QList<Case> cases = {
            {"3 entries", loginBody([](ArgList &) {}), false, ClientType::Unknown, QString(), true},
            {"4 entries: entry 3 unread", loginBody([](ArgList &a) { a.appendString(QStringLiteral("?")); }),
             false, ClientType::Unknown, QString(), true},
            {"5 entries", loginBody([](ArgList &a) {
                 a.appendInt8(ClientType::Android);
                 a.appendString(QStringLiteral("token"));
             }),
             false, ClientType::Android, QStringLiteral("token"), true},
            {"6 entries", loginBody([](ArgList &a) {
                 a.appendInt8(ClientType::iOS);
                 a.appendString(QStringLiteral("token"));
                 a.appendBool(false);
             }),
             false, ClientType::iOS, QStringLiteral("token"), false},
            {"7 entries read as 6", loginBody([](ArgList &a) {
                 a.appendInt8(ClientType::iOS);
                 a.appendString(QStringLiteral("token"));
                 a.appendBool(false);
                 a.appendInt64(1);
             }),
             false, ClientType::iOS, QStringLiteral("token"), false},
            {"5 entries, entry 3 a String", loginBody([](ArgList &a) {
                 a.appendString(QStringLiteral("1"));
                 a.appendString(QStringLiteral("token"));
             }),
             true, ClientType::Unknown, QString(), false},
            {"6 entries, entry 5 not Bool", loginBody([](ArgList &a) {
                 a.appendInt8(ClientType::Web);
                 a.appendString(QString());
                 a.appendInt8(1);
             }),
             true, ClientType::Unknown, QString(), false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Clearing the captured lines per case keeps the "Wrong args:" count to this decode only.
        logs().clear();
        const LoginRequest request = LoginRequest::fromArgs(testCase.body);
        EXPECT_EQ(request.isNull(), testCase.isNull);
        EXPECT_EQ(request.clientType(), testCase.clientType);
        EXPECT_EQ(request.clientDeviceToken(), testCase.deviceToken);
        EXPECT_EQ(request.isClientSignedByProductionCertificate(), testCase.isProduction);
        // A null decode logs exactly one "Wrong args:" line, and a valid decode logs none.
        EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), testCase.isNull ? 1 : 0);
        if (!testCase.isNull) {
            EXPECT_EQ(request.userName(), QStringLiteral("alice"));
            EXPECT_EQ(request.password(), password);
        }
    }
}

TEST_F(LoginAndSessionRequestsTest, unknownClientTypeKeepsTheLoginValid)
{
    const LoginRequest request = LoginRequest::fromArgs(loginBody([](ArgList &a) {
        // 9 is no ClientType the test expects. It decodes as Unknown with one "Unexpected
        // intValue: 9" line, and the login stays valid.
        a.appendInt8(9);
        a.appendString(QString());
    }));
    EXPECT_FALSE(request.isNull());
    EXPECT_EQ(request.clientType(), ClientType::Unknown);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue: 9")), 1);
}

TEST_F(LoginAndSessionRequestsTest, loginTextFormHidesPasswordAndToken)
{
    const LoginRequest request(3, QStringLiteral("alice"), password, ClientType::Web,
                               QStringLiteral("device-token-123"), false);
    // The text form omits the password and shows the token only by its length: 16 for
    // "device-token-123".
    EXPECT_EQ(request.toString(),
              QStringLiteral("LoginRequest[requestId()=3, m_userName=alice, m_clientType.name()=Web, "
                             "m_clientDeviceToken.length()=16, "
                             "m_isClientSignedByProductionCertificate=false]"));
    EXPECT_FALSE(LoginRequest().toString().contains(password));

    // What the Web API's login route sends.
    const ArgList expected = loginBody([](ArgList &a) {
        // Web is written as Int8 6. The full body is Int32 3, "alice", the password, 6, an empty
        // token and false.
        a.appendInt8(6);
        a.appendString(QString());
        a.appendBool(false);
    });
    EXPECT_EQ(LoginRequest(3, QStringLiteral("alice"), password, ClientType::Web, QString(), false)
                      .toArgs()
                      .toByteArray(),
              expected.toByteArray());
}

TEST_F(LoginAndSessionRequestsTest, refusedLoginIsAnsweredWithUnknownError)
{
    const LoginRequest request(8, QStringLiteral("alice"), password, ClientType::Web, QString(), false);
    // An error response built for a LoginRequest must cast to LoginResponse. It keeps request id
    // 8, has status UnknownError and leaves the error text "x" out of its bytes.
    const QSharedPointer<LoginResponse> response
            = Response::createErrorResponse(request, ResponseError(QStringLiteral("x")))
                      .dynamicCast<LoginResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->requestId(), 8);
    EXPECT_EQ(response->status(), LoginResponseStatus::UnknownError);
    EXPECT_FALSE(response->toArgs().toByteArray().contains("x"));
}

TEST_F(LoginAndSessionRequestsTest, brokenSettingsBlobLeavesTheRequestValid)
{
    struct Case
    {
        const char *description;
        QByteArray blob;
        UserSessionSettings expected;
    };
    // Two Bools stand for settings with only two switches, and the third switch is expected to be
    // false.
    ArgList twoSwitches;
    twoSwitches.appendBool(true);
    twoSwitches.appendBool(true);
    const QList<Case> cases = {
            {"empty blob", QByteArray(), UserSessionSettings()},
            {"no ArgList", QByteArray("\xff", 1), UserSessionSettings()},
            {"two switches of an older client", twoSwitches.toByteArray(),
             UserSessionSettings(true, true, false)},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        ArgList body;
        body.appendInt32(1);
        body.appendByteArray(testCase.blob);
        const SetUserSessionSettingsRequest request = SetUserSessionSettingsRequest::fromArgs(body);
        EXPECT_FALSE(request.isNull());
        EXPECT_EQ(request.userSessionSettings(), testCase.expected);
    }
}

TEST_F(LoginAndSessionRequestsTest, presenceStatusOutsideTheSetIsUndefined)
{
    ArgList body;
    body.appendInt32(1);
    // 4 is outside PresenceStatus. It decodes as Undefined with one "Unexpected intValue: 4" line,
    // and the request stays valid.
    body.appendInt8(4);
    const SetPresenceStatusRequest request = SetPresenceStatusRequest::fromArgs(body);
    EXPECT_FALSE(request.isNull());
    EXPECT_EQ(request.presenceStatus(), PresenceStatus::Undefined);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue: 4")), 1);
}

} // namespace
