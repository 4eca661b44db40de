/*
 * Checks how the connection and session messages read and write their ArgList bodies: the
 * handshake pair, pings, connection setup, server events, and login and logout. Most tests
 * hand-build bodies of various lengths and entry types and pass them to a message's fromArgs. They
 * then check either the decoded fields or that the result is null, which is how a rejected body
 * shows. Optional trailing entries, fallbacks for unknown enumeration numbers and the text a
 * failure writes to the log are covered too, the last with emphasis on keeping secret strings and
 * byte arrays out of the log.
 */
#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/connection/HandshakeRequest.h"
#include "messages/connection/HandshakeResponse.h"
#include "messages/connection/InitConnectionRequest.h"
#include "messages/connection/InitConnectionResponse.h"
#include "messages/connection/PingRequest.h"
#include "messages/connection/PingResponse.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/connection/UdpCryptKeyChangedEvent.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/sessions/LogoutRequest.h"
#include "messages/sessions/LogoutResponse.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;

namespace {

// Builds the full five-entry request (request id 7, protocol version 21, host, port 443 and a
// vector of type numbers), then drops entries from the end until entryCount remain. 0x7F00 is
// 32512, as the printed form below shows.
ArgList handshakeRequestBody(int entryCount)
{
    ArgList args;
    args.appendInt32(7);
    args.appendInt32(21);
    args.appendString(QStringLiteral("chat.example"));
    args.appendUInt16(443);
    args.appendInt16Vector({1, 2, 0x7F00});
    while (args.count() > entryCount)
        args.removeLast();
    return args;
}

// Writes the three mandatory entries (request id 5, status byte 0 and a 20-byte session id) and
// lets the caller append the optional trailing ones.
ArgList loginResponseBody(const std::function<void(ArgList &)> &appendMore)
{
    ArgList args;
    args.appendInt32(5);
    args.appendInt8(0);
    args.appendByteArray(QByteArray(20, 's'));
    appendMore(args);
    return args;
}

class ConnectionAndSessionMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(ConnectionAndSessionMessagesTest, handshakeRequestReadsOptionalAddressAndTypes)
{
    // With two entries the address is absent, yet it decodes to a non-null HostPort with an empty
    // host and port 0.
    const HandshakeRequest two = HandshakeRequest::fromArgs(handshakeRequestBody(2));
    ASSERT_FALSE(two.isNull());
    EXPECT_FALSE(two.halvexServerHostPort().isNull());
    EXPECT_EQ(two.halvexServerHostPort(), HostPort(QString(), 0));
    EXPECT_TRUE(two.networkMessageTypesSupportedByClient().isEmpty());

    const HandshakeRequest four = HandshakeRequest::fromArgs(handshakeRequestBody(4));
    ASSERT_FALSE(four.isNull());
    EXPECT_EQ(four.halvexServerHostPort(), HostPort(QStringLiteral("chat.example"), 443));
    EXPECT_TRUE(four.networkMessageTypesSupportedByClient().isEmpty());

    // The fifth entry's numbers 1, 2 and 32512 come back as the three named types listed here.
    const HandshakeRequest five = HandshakeRequest::fromArgs(handshakeRequestBody(5));
    EXPECT_TRUE(five.networkMessageTypesSupportedByClient().contains(
            NetworkMessageType::NetworkMessageWithCompressedArgsDataMark));
    EXPECT_EQ(five.networkMessageTypesSupportedByClient(),
              (QList<NetworkMessageType>{NetworkMessageType::HandshakeRequest,
                                         NetworkMessageType::HandshakeResponse,
                                         NetworkMessageType::NetworkMessageWithCompressedArgsDataMark}));
    EXPECT_EQ(five.toString(),
              QStringLiteral("HandshakeRequest[requestId()=7, m_clientProtocolVersion=21, "
                             "m_halvexServerHostPort=%1, "
                             "m_networkMessageTypesSupportedByClient={1, 2, 32512}]")
                      .arg(HostPort(QStringLiteral("chat.example"), 443).toString()));
    EXPECT_EQ(criticalCount(), 0);

    // The host without its port: only the reader's text is logged.
    EXPECT_TRUE(HandshakeRequest::fromArgs(handshakeRequestBody(3)).isNull());
    EXPECT_EQ(logs().dump().count(QStringLiteral("CRITICAL")), 1);
    // Index 3 counts from zero, so it names the missing fourth entry, the port.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("\"Cannot read quint16 by index 3\"")), 1);
}

TEST_F(ConnectionAndSessionMessagesTest, handshakeResponseTakesAnIncompleteRedirectForNone)
{
    // An empty host with a real port and a host with port 0 both count as incomplete, so the
    // decoded redirect is null rather than half filled.
    for (const auto &[host, port] : {std::pair(QString(), quint16(443)),
                                     std::pair(QStringLiteral("other.example"), quint16(0))}) {
        const HandshakeResponse sent(3, ResponseError(), 21, 21, HostPort(host, port), QByteArray(),
                                     QList<NetworkMessageType>());
        ArgList args = sent.toArgs();
        args.removeLast();
        args.removeLast(); // an older server without id and type list
        const HandshakeResponse received = HandshakeResponse::fromArgs(args);
        ASSERT_FALSE(received.isNull());
        EXPECT_TRUE(received.redirectHostPort().isNull());
        EXPECT_TRUE(received.halvexServerId().isEmpty());
        // Re-encoding the received message gives the bytes of one built with a null HostPort and
        // an empty server id.
        EXPECT_EQ(received.toArgs().toByteArray(),
                  HandshakeResponse(3, ResponseError(), 21, 21, HostPort(), QByteArray(), {})
                          .toArgs()
                          .toByteArray());
    }
    const HandshakeResponse withId(3, ResponseError(), 21, 21, HostPort(), QByteArray::fromHex("a1b2"), {});
    // The server id is printed as hex in the text form.
    EXPECT_TRUE(withId.toString().contains(QStringLiteral("QString(m_halvexServerId.toHex())=a1b2")));
}

TEST_F(ConnectionAndSessionMessagesTest, handshakeTypeListsTravelAsInt16NumbersUnchecked)
{
    // What the handshake handler sends: the whole type table.
    const HandshakeResponse response(3, ResponseError(), 21, 21, HostPort(), QByteArray(16, 'i'),
                                     NetworkMessageType::allValues());
    QList<qint16> numbers;
    for (NetworkMessageType type : NetworkMessageType::allValues())
        numbers.append(type.toInt16());
    // Expected layout: Int32 request id, ByteArray error (empty when there is no error), two Int16
    // protocol numbers, String host and UInt16 port (empty and 0 when there is no redirect),
    // ByteArray server id, and the type numbers as one Int16 vector.
    ArgList expected;
    expected.appendInt32(3);
    expected.appendByteArray(QByteArray());
    expected.appendInt16(21);
    expected.appendInt16(21);
    expected.appendString(QString());
    expected.appendUInt16(0);
    expected.appendByteArray(QByteArray(16, 'i'));
    expected.appendInt16Vector(numbers);
    EXPECT_EQ(response.toArgs().toByteArray(), expected.toByteArray());
    // Reading the same body returns the whole type table in the same order.
    EXPECT_EQ(HandshakeResponse::fromArgs(expected).networkMessageTypesSupportedByServer(),
              NetworkMessageType::allValues());

    // A newer client may list types this server does not know; they are kept as sent.
    ArgList request = handshakeRequestBody(4);
    // Numbers 400 and -3 become types without any range check and are printed as the raw numbers.
    request.appendInt16Vector({400, -3});
    const HandshakeRequest decoded = HandshakeRequest::fromArgs(request);
    EXPECT_EQ(decoded.networkMessageTypesSupportedByClient(),
              (QList<NetworkMessageType> {NetworkMessageType(qint16(400)),
                                          NetworkMessageType(qint16(-3))}));
    EXPECT_TRUE(decoded.toString().endsWith(
        QStringLiteral("m_networkMessageTypesSupportedByClient={400, -3}]")));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ConnectionAndSessionMessagesTest, pingsDefaultTheirThirdEntryAndCheckItsType)
{
    // The body has an Int32 id and an Int64, with the third entry left out. Both ping messages
    // read the missing value as 0, and the response is still non-null.
    ArgList two;
    two.appendInt32(1);
    two.appendInt64(1000);
    EXPECT_EQ(PingRequest::fromArgs(two).previousRoundTripTimeInMillis(), 0);
    EXPECT_EQ(PingResponse::fromArgs(two).serverTimestampUtcInMillis(), 0);
    EXPECT_FALSE(PingResponse::fromArgs(two).isNull());

    ArgList wrongThird = two;
    // An Int32 in the third place has the wrong type, so the request is rejected and its whole
    // body is logged.
    wrongThird.appendInt32(5);
    EXPECT_TRUE(PingRequest::fromArgs(wrongThird).isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args: \"ArgList[")), 1);
}

TEST_F(ConnectionAndSessionMessagesTest, initConnectionStatusOutsideTheSetBecomesUnspecified)
{
    // Status numbers 2 and -1 are outside the known set. Each is logged and read as
    // UnspecifiedError, while the response stays valid.
    for (qint8 status : {qint8(2), qint8(-1)}) {
        ArgList args;
        args.appendInt32(4);
        args.appendInt8(status);
        const InitConnectionResponse response = InitConnectionResponse::fromArgs(args);
        ASSERT_FALSE(response.isNull());
        EXPECT_EQ(response.status(), InitConnectionStatus::UnspecifiedError);
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected statusValue:")), 2);
    // Ok is printed by its number, 0.
    EXPECT_TRUE(InitConnectionResponse(4, InitConnectionStatus::Ok).toString().endsWith(
            QStringLiteral("m_status=0]")));
}

TEST_F(ConnectionAndSessionMessagesTest, eventsWithoutMembersOrWithSecretsPrintSafely)
{
    ArgList anything;
    // A body with an extra Bool still decodes, and the event writes no entries whatever its
    // constructor argument.
    anything.appendBool(true);
    EXPECT_FALSE(DataSyncRequiredEvent::fromArgs(anything).isNull());
    EXPECT_EQ(DataSyncRequiredEvent(false).toString(), QStringLiteral("DataSyncRequiredEvent[]"));
    EXPECT_EQ(DataSyncRequiredEvent(false).toArgs().count(), 0);

    // The key and the session id are printed by size only.
    EXPECT_EQ(UdpCryptKeyChangedEvent(QByteArray(32, '\x5a')).toString(),
              QStringLiteral("UdpCryptKeyChangedEvent[m_udpCryptKey.size()=32]"));
    EXPECT_EQ(InitConnectionRequest(2, QByteArray(20, '\x5a')).toString(),
              QStringLiteral("InitConnectionRequest[requestId()=2, m_userSessionId.size()=20]"));

    // An empty body is rejected, and the log shows the empty ArgList.
    EXPECT_TRUE(ServerErrorEvent::fromArgs(ArgList()).isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args: \"ArgList[]\"")), 1);
}

TEST_F(ConnectionAndSessionMessagesTest, failureLogHidesSecretEntries)
{
    const QString password = QStringLiteral("s3cret-pass");
    const QByteArray sessionId = QByteArray::fromHex("5eed5eed5eed5eed5eed5eed5eed5eed");
    struct Case
    {
        const char *description;
        std::function<bool(const ArgList &)> decodesToNull;
        ArgList body;
        QString expectedLogLine;
    };
    ArgList login;
    login.appendInt32(3);
    login.appendString(QStringLiteral("alice"));
    login.appendString(password);
    login.appendInt8(6);
    login.appendString(QStringLiteral("token"));
    login.appendInt8(1); // not the Bool it must be
    ArgList initConnection;
    initConnection.appendInt64(3); // not the Int32 it must be
    initConnection.appendByteArray(sessionId);
    ArgList sessionIdAsText;
    sessionIdAsText.appendInt32(3);
    // The session id as 32 hex characters in a String, where the reader wants a ByteArray.
    sessionIdAsText.appendString(QString::fromLatin1(sessionId.toHex()));
    ArgList loginResponse;
    loginResponse.appendInt32(3);
    loginResponse.appendInt16(0); // not the Int8 it must be
    loginResponse.appendByteArray(sessionId);
    ArgList keyAsText;
    keyAsText.appendString(password);
    // Each body has one entry of the wrong type, so decoding fails. The logged body must show
    // numbers in clear but every String and ByteArray only as hidden, with its length or size: 5
    // for the user name, 11 for the password, 16 bytes for the session id and 32 characters for
    // its hex text.
    const QList<Case> cases = {
        {"login", [](const ArgList &a) { return LoginRequest::fromArgs(a).isNull(); }, login,
         QStringLiteral("Wrong args: \"ArgList[Int32:3, String[hidden, length 5], String[hidden, length 11], "
                        "Int8:6, String[hidden, length 5], Int8:1]\"")},
        {"init connection",
         [](const ArgList &a) { return InitConnectionRequest::fromArgs(a).isNull(); },
         initConnection,
         QStringLiteral("Wrong args: \"ArgList[Int64:3, ByteArray[hidden, size 16]]\"")},
        {"session id of another type",
         [](const ArgList &a) { return InitConnectionRequest::fromArgs(a).isNull(); },
         sessionIdAsText,
         QStringLiteral("Wrong args: \"ArgList[Int32:3, String[hidden, length 32]]\"")},
        {"login response", [](const ArgList &a) { return LoginResponse::fromArgs(a).isNull(); },
         loginResponse,
         QStringLiteral("Wrong args: \"ArgList[Int32:3, Int16:0, ByteArray[hidden, size 16]]\"")},
        {"UDP key", [](const ArgList &a) { return UdpCryptKeyChangedEvent::fromArgs(a).isNull(); },
         keyAsText, QStringLiteral("Wrong args: \"ArgList[String[hidden, length 11]]\"")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        // Clearing the log for each case means each case's single critical line is counted alone.
        logs().clear();
        EXPECT_TRUE(testCase.decodesToNull(testCase.body));
        EXPECT_EQ(criticalCount(), 1);
        EXPECT_EQ(criticalCountStartingWith(testCase.expectedLogLine), 1)
            << qPrintable(logs().dump());
        EXPECT_FALSE(logs().dump().contains(password));
        // Neither the password nor a piece of the session id's hex text may reach the log.
        EXPECT_FALSE(logs().dump().contains(QLatin1String("5eed")));
    }
}

TEST_F(ConnectionAndSessionMessagesTest, loginResponseReadsItsOptionalTrailingEntries)
{
    // With only the three mandatory entries, the user id defaults to -1 and cloud mode to false.
    const LoginResponse three = LoginResponse::fromArgs(loginResponseBody([](ArgList &) {}));
    ASSERT_FALSE(three.isNull());
    EXPECT_EQ(three.status(), LoginResponseStatus::Success);
    EXPECT_EQ(three.userSessionId(), QByteArray(20, 's'));
    EXPECT_EQ(three.userId(), -1);
    EXPECT_FALSE(three.isCloudModeEnabled());

    const LoginResponse withUser
            = LoginResponse::fromArgs(loginResponseBody([](ArgList &a) { a.appendInt64(42); }));
    EXPECT_EQ(withUser.userId(), 42);
    EXPECT_FALSE(withUser.isCloudModeEnabled());
    const LoginResponse withCloud = LoginResponse::fromArgs(loginResponseBody([](ArgList &a) {
        a.appendInt64(42);
        a.appendBool(true);
    }));
    EXPECT_TRUE(withCloud.isCloudModeEnabled());
    EXPECT_EQ(criticalCount(), 0);

    // A String where the optional Int64 user id belongs rejects the whole response.
    EXPECT_TRUE(LoginResponse::fromArgs(loginResponseBody([](ArgList &a) {
                    a.appendString(QStringLiteral("42"));
                })).isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 1);
}

TEST_F(ConnectionAndSessionMessagesTest, loginResponseStatusOutsideTheTableIsUnknownError)
{
    // Status numbers 12 and -1 have no entry in the table; each is logged and read as
    // UnknownError.
    for (qint8 status : {qint8(12), qint8(-1)}) {
        ArgList body;
        body.appendInt32(5);
        body.appendInt8(status);
        body.appendByteArray(QByteArray());
        EXPECT_EQ(LoginResponse::fromArgs(body).status(), LoginResponseStatus::UnknownError);
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected value:")), 2);
}

TEST_F(ConnectionAndSessionMessagesTest, refusedLoginCarriesUnknownErrorAndNoErrorEntry)
{
    // A response built from an error writes status byte 3, an empty session id, user id 0 and
    // false. It writes no ResponseError entry, so the error text does not travel.
    const LoginResponse refused(9, ResponseError(QStringLiteral("denied")));
    ArgList expected;
    expected.appendInt32(9);
    expected.appendInt8(3);
    expected.appendByteArray(QByteArray());
    expected.appendInt64(0);
    expected.appendBool(false);
    EXPECT_EQ(refused.toArgs().toByteArray(), expected.toByteArray());

    // The text form of a success shows the default NoError error and prints the session id by size
    // only.
    const LoginResponse success(9, LoginResponseStatus::Success, QByteArray(20, '\x5a'), 42, true);
    EXPECT_EQ(success.toString(),
              QStringLiteral("LoginResponse[requestId()=9, error()=ResponseError[m_errorCode.name()="
                             "NoError, m_errorText=], m_status.name()=Success, "
                             "m_userSessionId.size()=20, m_userId=42, m_isCloudModeEnabled=true]"));
}

TEST_F(ConnectionAndSessionMessagesTest, plainResponseNeedsItsErrorEntryButNotAValidError)
{
    ArgList badError;
    badError.appendInt32(5);
    // A lone 0xff byte is not a readable ResponseError. It is logged, the error falls back to
    // NoError, and the response is kept.
    badError.appendByteArray(QByteArray("\xff", 1));
    const LogoutResponse response = LogoutResponse::fromArgs(badError);
    ASSERT_FALSE(response.isNull());
    EXPECT_EQ(response.error().errorCode(), ResponseErrorCode::NoError);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid serializedResponseError")), 1);

    // With the error entry missing altogether, the response is rejected.
    badError.removeLast();
    EXPECT_TRUE(LogoutResponse::fromArgs(badError).isNull());

    ArgList int64RequestId;
    int64RequestId.appendInt64(5);
    // An Int64 request id is rejected; this and the missing entry above give the two Wrong args
    // lines.
    EXPECT_TRUE(LogoutRequest::fromArgs(int64RequestId).isNull());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args: \"ArgList[")), 2);
}

} // namespace
