/*
 * Tests ApnsClient and FcmClient end to end against FakePushServices over TLS and HTTP/2. Each
 * test starts with push notifications switched on in an in-memory engine, the fake running, a
 * PushTokenManager already holding the fake's tokens, and both clients built on it. A push is made
 * with makeRecord and sent with send. It is checked through the request the fake reports for its
 * device token, the PushServiceReply and PushServiceConnection children the clients hold, and the
 * warnings the capturing log saw. Tests that need time to pass create a ManualClock, rebuild the
 * clients, then step the clock past timeouts or one-minute log budgets.
 */
#include "CallPushNotification.h"
#include "FakePushServices.h"
#include "NudgePushNotification.h"
#include "TextMessagePushNotification.h"
#include "engine/ServerPropertyEngine.h"
#include "engine_fakes/InMemoryEngine.h"
#include "impl/ApnsClient.h"
#include "impl/FcmClient.h"
#include "impl/PushServiceConnection.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"
#include "prime/ManualClock.h"
#include "server_properties/PushNotificationOptions.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QMap>
#include <QSet>
#include <QSslSocket>
#include <QTcpSocket>

#include <algorithm>
#include <memory>
#include <variant>

using persistent_data_entities::ClientType;
using push_notification_sender_impl::ApnsClient;
using push_notification_sender_impl::FcmClient;
using push_notification_sender_impl::PushServiceConnection;
using push_notification_sender_impl::PushServiceReply;
using push_notification_sender_impl::PushTokenManager;
using test_support::waitUntil;

namespace {

using PushRecord
        = std::variant<NudgePushNotification, TextMessagePushNotification, CallPushNotification>;

// Chooses the notification class that makeRecord builds.
enum class Kind { Nudge, TextMessage, Call };
// Usable passes the full DeviceKey, None an empty key and WrongLength its first 31 bytes. With 31
// bytes the clients warn and send the push unencrypted, as the expected bodies below show.
enum class Key { Usable, None, WrongLength };

// The same 32 bytes reach the fake through setDeviceKey, so it can decrypt what the clients
// encrypt with them and report the plain content as "decrypted".
const QByteArray DeviceKey
        = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
const QByteArray ServerId = QByteArray::fromHex("0a1b2c3d");
const QByteArray CallId = QByteArray::fromHex("00112233445566778899aabbccddeeff");

QByteArray keyBytes(Key key)
{
    switch (key) {
    case Key::Usable:
        return DeviceKey;
    case Key::None:
        return {};
    case Key::WrongLength:
        return DeviceKey.left(31);
    }
    return {};
}

// The numbers passed here reappear in the expected contents below, for example 42 as "roomId" and
// the text message's -1 ids as "-1". callerName is a parameter so that a call without a name can
// be made.
PushRecord makeRecord(Kind kind, ClientType clientType, const QString &deviceToken, Key key,
                      bool isProduction, const QString &callerName = "Ann Lee")
{
    switch (kind) {
    case Kind::Nudge:
        return NudgePushNotification(clientType, "Ann Lee", "Ann Lee is calling you",
                                     deviceToken, ServerId, 7, 42, isProduction, keyBytes(key));
    case Kind::TextMessage:
        return TextMessagePushNotification(clientType, "Ann Lee", "Hi <there> \"you\"",
                                           deviceToken, 3, ServerId, -1, -1, -1, isProduction,
                                           keyBytes(key));
    case Kind::Call:
        return CallPushNotification(clientType, CallId, ServerId, deviceToken, callerName, 7, 9,
                                    42, isProduction, keyBytes(key));
    }
    Q_UNREACHABLE();
}

QJsonObject parse(const QByteArray &json)
{
    // A parse failure fails the current test and shows the text. The empty object returned then
    // also fails the comparison it is used in.
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(json, &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.constData();
    return object;
}

// The encrypted member differs on every push (random IV); its content is
// compared after the fake decrypted it.
QJsonObject withEncryptedMarked(QJsonObject object)
{
    // Example: in an FCM body {"message": {"data": {"halvex.message": X}}} the walk goes into
    // "message" and then "data", and X becomes "<encrypted>". APNs bodies carry the member at the
    // top level.
    for (const char *member : {"halvex.message", "halvex.call"}) {
        if (object.contains(member))
            object.insert(member, "<encrypted>");
    }
    for (const char *inner : {"message", "data"}) {
        if (object.value(inner).isObject())
            object.insert(inner, withEncryptedMarked(object.value(inner).toObject()));
    }
    return object;
}

// Expected request bodies; %1 stands for the device token.
const char *const ApnsNudgeWithKey = R"({"aps": {"alert": {"body": "Someone is calling you",
    "title": "Halvex"}, "category": "nudge", "mutable-content": 1, "sound": "nudge.wav"},
    "halvex.message": "<encrypted>"})";
// The visible alert is the same with or without a key and names no one. The sender's name and text
// appear only in the encrypted content.
const char *const ApnsNudgeWithoutKey = R"({"aps": {"alert": {"body": "Someone is calling you",
    "title": "Halvex"}, "category": "nudge", "mutable-content": 1, "sound": "nudge.wav"}})";
const char *const ApnsTextWithKey = R"({"aps": {"alert": {"body": "You have a new message",
    "title": "Halvex"}, "badge": 3, "category": "message", "mutable-content": 1,
    "sound": "default"}, "halvex.message": "<encrypted>"})";
const char *const ApnsTextWithoutKey = R"({"aps": {"alert": {"body": "You have a new message",
    "title": "Halvex"}, "badge": 3, "category": "message", "mutable-content": 1,
    "sound": "default"}})";
// An APNs call with a key carries nothing but the encrypted member, not even an aps dictionary.
const char *const ApnsCallWithKey = R"({"halvex.call": "<encrypted>"})";
// A call without a usable key goes in clear. This object is the whole APNs body, and for FCM it
// replaces %2 as the "data" member.
const char *const CallInClear = R"({"callkit.calleeUserId": "9", "callkit.callerUserId": "7",
    "callkit.callerUserName": "Ann Lee", "callkit.callId": "00112233-4455-6677-8899-aabbccddeeff",
    "callkit.messageType": "incoming-call", "callkit.roomId": "42",
    "callkit.serverId": "0a1b2c3d"})";
const char *const FcmNudgeWithKey = R"({"message": {"android": {"priority": "high"},
    "data": {"halvex.message": "<encrypted>"}, "token": "%1"}})";
const char *const FcmNudgeWithoutKey = R"({"message": {"android": {"notification": {
    "body": "Someone is calling you", "channel_id": "nudge", "sound": "nudge.wav",
    "title": "Halvex"}, "priority": "high"}, "token": "%1"}})";
// With a key, the FCM text and nudge bodies are alike outside the encrypted member.
const char *const FcmTextWithKey = FcmNudgeWithKey;
const char *const FcmTextWithoutKey = R"({"message": {"android": {"notification": {
    "body": "You have a new message", "channel_id": "default", "sound": "default",
    "title": "Halvex"}, "priority": "high"}, "token": "%1"}})";
const char *const FcmCallWithKey = R"({"message": {"android": {"priority": "high"},
    "data": {"halvex.call": "<encrypted>"}, "token": "%1"}})";
// The test replaces %2 with CallInClear.
const char *const FcmCallWithoutKey = R"({"message": {"android": {"priority": "high"},
    "data": %2, "token": "%1"}})";

// What the phone's application decrypts.
const char *const ApnsNudgeContent = R"({"body": "Ann Lee is calling you", "roomId": "42",
    "serverId": "0a1b2c3d", "sound": "nudge.wav", "title": "Ann Lee", "userId": "7"})";
// The message text arrives exactly as given, angle brackets and quotes included, with only JSON
// escaping.
const char *const ApnsTextContent = R"({"body": "Hi <there> \"you\"", "roomId": "-1",
    "serverId": "0a1b2c3d", "sound": "default", "title": "Ann Lee", "userId": "-1"})";
// The APNs call content has no caller name, while the FCM one carries callerUserName.
const char *const ApnsCallContent = R"({"calleeUserId": "9", "callerUserId": "7",
    "callId": "00112233-4455-6677-8899-aabbccddeeff", "roomId": "42", "serverId": "0a1b2c3d"})";
// FCM contents add the channel_id that the clear FCM notifications carry.
const char *const FcmNudgeContent = R"({"body": "Ann Lee is calling you", "channel_id": "nudge",
    "roomId": "42", "serverId": "0a1b2c3d", "sound": "nudge.wav", "title": "Ann Lee",
    "userId": "7"})";
const char *const FcmTextContent = R"({"body": "Hi <there> \"you\"", "channel_id": "default",
    "roomId": "-1", "serverId": "0a1b2c3d", "sound": "default", "title": "Ann Lee",
    "userId": "-1"})";
const char *const FcmCallContent = R"({"calleeUserId": "9", "callerUserId": "7",
    "callerUserName": "Ann Lee", "callId": "00112233-4455-6677-8899-aabbccddeeff",
    "roomId": "42", "serverId": "0a1b2c3d"})";

// Each test gets its own engine, fake, token manager and clients.
class PushClientsTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        // The option is switched on before startClients makes the token manager, which fetches
        // tokens only while push notifications are enabled.
        m_engine.serverPropertyEngine()->setPushNotificationOptions(
                persistent_data_entities::PushNotificationOptions(true));
        QString error;
        // Nothing below can run without node or a working fake, so the test stops here and shows
        // the reason.
        ASSERT_TRUE(m_fake.start(&error)) << error.toStdString();
        startClients(m_fake.settings());
    }

    void startClients(const PushServiceSettings &settings)
    {
        // The clients hold the old manager's pointer. They are destroyed before m_tokenManager is
        // replaced, so neither outlives the manager it uses.
        m_fcmClient.reset();
        m_apnsClient.reset();
        m_tokenManager = std::make_unique<PushTokenManager>(&m_engine, settings, nullptr);
        // Without a token service the manager never sends a request, so there is nothing to wait
        // for.
        if (!settings.pushTokenServiceUrl().isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !m_tokenManager->fcmAccessToken().isEmpty(); }));
            // The fake's line for the token request comes through a pipe that
            // may be read after the answer came: cleared before it is read, it
            // would later be counted among the pushes.
            ASSERT_TRUE(waitUntil(
                    [&] { return !m_fake.requests(FakePushServices::TokenService).isEmpty(); }));
        }
        // Both clients take their bearer tokens from the one manager.
        m_apnsClient = std::make_unique<ApnsClient>(m_tokenManager.get(), settings, nullptr);
        m_fcmClient = std::make_unique<FcmClient>(m_tokenManager.get(), settings, nullptr);
        // The token request is dropped, so requests() shows pushes only.
        m_fake.clearRequests();
    }

    void send(const PushRecord &record)
    {
        // Calls go to sendCall and nudges and text messages to send. iOS goes to APNs and any
        // other client type to FCM.
        std::visit(
                [this](const auto &notification) {
                    using Record = std::decay_t<decltype(notification)>;
                    const bool isIos = notification.clientType() == ClientType::iOS;
                    if constexpr (std::is_same_v<Record, CallPushNotification>) {
                        isIos ? m_apnsClient->sendCall(notification)
                              : m_fcmClient->sendCall(notification);
                    } else {
                        isIos ? m_apnsClient->send(notification) : m_fcmClient->send(notification);
                    }
                },
                record);
    }

    // The requests that reached the fake for one device token.
    QList<QJsonObject> requestsFor(const QString &deviceToken)
    {
        QList<QJsonObject> found;
        for (const QJsonObject &request : m_fake.requests()) {
            if (request.value("deviceToken").toString() == deviceToken)
                found << request;
        }
        return found;
    }

    // Returns the first request for the token. If the wait failed, it has added a test failure and
    // returns an empty object, so member reads give undefined values and the later checks fail
    // instead of crashing.
    QJsonObject waitForRequestFor(const QString &deviceToken)
    {
        EXPECT_TRUE(waitUntil([&] { return !requestsFor(deviceToken).isEmpty(); }))
                << deviceToken.toStdString();
        const QList<QJsonObject> found = requestsFor(deviceToken);
        return found.isEmpty() ? QJsonObject() : found.first();
    }

    // Each open push is a PushServiceReply child of its client. The tests treat the absence of
    // such children on both clients as every push having settled.
    bool waitUntilAllAnswered()
    {
        return waitUntil([&] {
            return m_apnsClient->findChildren<PushServiceReply *>().isEmpty()
                    && m_fcmClient->findChildren<PushServiceReply *>().isEmpty();
        });
    }

    // Members are destroyed in reverse order: the clients first, then the token manager they use,
    // then the fake, and last the engine the manager listens to, which must outlive it.
    engine_fakes::InMemoryEngine m_engine;
    FakePushServices m_fake;
    std::unique_ptr<PushTokenManager> m_tokenManager;
    std::unique_ptr<ApnsClient> m_apnsClient;
    std::unique_ptr<FcmClient> m_fcmClient;
};

TEST_F(PushClientsTest, EveryKindOfPushGoesOutWhole)
{
    // Three kinds, two platforms and three key cases make 18 rows, 9 of them iOS.
    const struct
    {
        Kind kind;
        ClientType clientType;
        Key key;
        bool isProduction;
        const char *body;
        const char *content;
    } cases[] = {
            {Kind::Nudge, ClientType::iOS, Key::Usable, true, ApnsNudgeWithKey, ApnsNudgeContent},
            {Kind::Nudge, ClientType::iOS, Key::None, false, ApnsNudgeWithoutKey, nullptr},
            {Kind::Nudge, ClientType::iOS, Key::WrongLength, true, ApnsNudgeWithoutKey, nullptr},
            {Kind::TextMessage, ClientType::iOS, Key::Usable, false, ApnsTextWithKey,
             ApnsTextContent},
            {Kind::TextMessage, ClientType::iOS, Key::None, true, ApnsTextWithoutKey, nullptr},
            {Kind::TextMessage, ClientType::iOS, Key::WrongLength, false, ApnsTextWithoutKey,
             nullptr},
            {Kind::Call, ClientType::iOS, Key::Usable, true, ApnsCallWithKey, ApnsCallContent},
            {Kind::Call, ClientType::iOS, Key::None, false, CallInClear, nullptr},
            {Kind::Call, ClientType::iOS, Key::WrongLength, true, CallInClear, nullptr},
            {Kind::Nudge, ClientType::Android, Key::Usable, true, FcmNudgeWithKey,
             FcmNudgeContent},
            {Kind::Nudge, ClientType::Android, Key::None, false, FcmNudgeWithoutKey, nullptr},
            {Kind::Nudge, ClientType::Android, Key::WrongLength, true, FcmNudgeWithoutKey,
             nullptr},
            {Kind::TextMessage, ClientType::Android, Key::Usable, false, FcmTextWithKey,
             FcmTextContent},
            {Kind::TextMessage, ClientType::Android, Key::None, true, FcmTextWithoutKey, nullptr},
            {Kind::TextMessage, ClientType::Android, Key::WrongLength, false, FcmTextWithoutKey,
             nullptr},
            {Kind::Call, ClientType::Android, Key::Usable, true, FcmCallWithKey, FcmCallContent},
            {Kind::Call, ClientType::Android, Key::None, false, FcmCallWithoutKey, nullptr},
            {Kind::Call, ClientType::Android, Key::WrongLength, true, FcmCallWithoutKey, nullptr},
    };
    // apns-id must be a lowercase UUID in 8-4-4-4-12 form.
    const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$");
    QSet<QString> apnsIds;
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        // Each row has its own token, so its request can be told apart from earlier ones.
        const QString deviceToken = QStringLiteral("device-%1").arg(row++);
        // The fake holds the key for every row, including those sent without one. An empty
        // "decrypted" therefore shows that nothing was encrypted.
        ASSERT_TRUE(m_fake.setDeviceKey(deviceToken, DeviceKey));
        // The log is cleared per row, so the 31-byte warning is counted for this push alone.
        logs().clear();

        send(makeRecord(c.kind, c.clientType, deviceToken, c.key, c.isProduction));

        const QJsonObject request = waitForRequestFor(deviceToken);
        const bool isIos = c.clientType == ClientType::iOS;
        const QJsonObject headers = request.value("headers").toObject();
        // FCM bodies name the token (%1), and the FCM call without a key nests CallInClear (%2).
        const QString expectedBody = QString::fromUtf8(c.body)
                                             .replace("%1", deviceToken)
                                             .replace("%2", QString::fromUtf8(CallInClear));
        // The body is compared as JSON after the random encrypted member is masked.
        EXPECT_EQ(withEncryptedMarked(request.value("json").toObject()),
                  parse(expectedBody.toUtf8()));
        // The body sent must be, byte for byte, the indented form that QJsonDocument writes for
        // the same JSON.
        EXPECT_EQ(request.value("body").toString().toUtf8(),
                  QJsonDocument(request.value("json").toObject()).toJson(QJsonDocument::Indented));
        EXPECT_EQ(request.value("decrypted").toObject(),
                  c.content ? parse(c.content) : QJsonObject());
        EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "A push encryption key of 31 bytes"),
                  c.key == Key::WrongLength ? 1 : 0);
        EXPECT_EQ(request.value("method"), "POST");
        // Both services are reached over HTTP/2.
        EXPECT_EQ(request.value("httpVersion"), "2.0");
        if (isIos) {
            const bool isCall = c.kind == Kind::Call;
            // isProduction picks APNs production or sandbox, each at its own URL in the settings.
            EXPECT_EQ(request.value("service"), c.isProduction ? FakePushServices::ApnsProduction
                                                               : FakePushServices::ApnsSandbox);
            EXPECT_EQ(request.value("path"), "/3/device/" + deviceToken);
            const QString apnsId = headers.value("apns-id").toString();
            EXPECT_TRUE(uuid.match(apnsId).hasMatch()) << apnsId.toStdString();
            apnsIds << apnsId;
            // Headers that differ per push or come from the HTTP stack are removed. All remaining
            // headers must be exactly these: calls take the voip push type and the topic with
            // .voip appended.
            QJsonObject fixedHeaders = headers;
            for (const char *varying : {"apns-id", "content-length", "user-agent",
                                        "accept-encoding", "accept-language"})
                fixedHeaders.remove(varying);
            EXPECT_EQ(fixedHeaders,
                      QJsonObject({{"content-type", "application/json"},
                                   {"authorization", "bearer apns-token"},
                                   {"apns-push-type", isCall ? "voip" : "alert"},
                                   {"apns-expiration", "0"},
                                   {"apns-priority", "10"},
                                   {"apns-topic", isCall ? "com.example.halvex.voip"
                                                         : "com.example.halvex"}}));
        } else {
            EXPECT_EQ(request.value("service"), FakePushServices::Fcm);
            EXPECT_EQ(request.value("path"), "/v1/projects/halvex-test/messages:send");
            // FCM's content type has a "; UTF-8" suffix, and its bearer word is capitalised,
            // unlike APNs.
            EXPECT_EQ(headers.value("content-type"), "application/json; UTF-8");
            EXPECT_EQ(headers.value("authorization"), "Bearer fcm-token");
        }
    }
    // Each of the 9 iOS pushes had an apns-id of its own.
    EXPECT_EQ(apnsIds.size(), 9);
    // Every push was answered and none was logged as failed.
    EXPECT_TRUE(waitUntilAllAnswered());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Unable to send"), 0);
}

TEST_F(PushClientsTest, ACallWithoutACallerNameCarriesNoNameMember)
{
    // Only the Android call is encrypted, so only its token needs a key.
    ASSERT_TRUE(m_fake.setDeviceKey("android-nameless", DeviceKey));
    send(makeRecord(Kind::Call, ClientType::iOS, "ios-nameless", Key::None, false, ""));
    send(makeRecord(Kind::Call, ClientType::Android, "android-nameless", Key::Usable, false, ""));

    QJsonObject inClear = parse(CallInClear);
    inClear.remove("callkit.callerUserName");
    // Without a name the member is left out rather than sent empty, both in clear and in the
    // encrypted content.
    EXPECT_EQ(waitForRequestFor("ios-nameless").value("json").toObject(), inClear);
    QJsonObject content = parse(FcmCallContent);
    content.remove("callerUserName");
    EXPECT_EQ(waitForRequestFor("android-nameless").value("decrypted").toObject(), content);
}

TEST_F(PushClientsTest, TheDeviceTokenIsOnePathSegmentAndAnOverlongOneIsNotSent)
{
    // The token must arrive as one percent-encoded path segment: "/" becomes %2F, space %20, "?"
    // %3F, "#" %23 and "%" itself %25. A 4096-byte token is still sent whole.
    const struct
    {
        QString deviceToken;
        QString rawPath;
    } sent[] = {
            {"0123456789abcdef", "/3/device/0123456789abcdef"},
            {"a/b c?d#e%", "/3/device/a%2Fb%20c%3Fd%23e%25"},
            {QString(4096, 'f'), "/3/device/" + QString(4096, 'f')},
    };
    for (const auto &c : sent) {
        send(makeRecord(Kind::Nudge, ClientType::iOS, c.deviceToken, Key::None, false));
        const QJsonObject request = waitForRequestFor(c.deviceToken);
        EXPECT_EQ(request.value("rawPath"), c.rawPath);
    }

    // Everything is settled first, so the check below sees only what the overlong push created.
    ASSERT_TRUE(waitUntilAllAnswered());
    // At 4097 bytes the push is refused before any request is made: no reply object and one
    // warning.
    send(makeRecord(Kind::Nudge, ClientType::iOS, QString(4097, 'f'), Key::None, false));
    EXPECT_TRUE(m_apnsClient->findChildren<PushServiceReply *>().isEmpty());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "An iOS device token of 4097 bytes is "
                                                     "longer than APNs accepts"),
              1);
    // The client still sends after the refusal. The fake received only the three tokens above and
    // "after".
    send(makeRecord(Kind::Nudge, ClientType::iOS, "after", Key::None, false));
    waitForRequestFor("after");
    EXPECT_EQ(m_fake.requests().size(), 4);
}

TEST_F(PushClientsTest, ARefusalIsLoggedOnceWithoutTheDeviceTokenAndTheNextPushStillGoes)
{
    // The fake answers gone- with 410 (APNs) or 404 (FCM), limit- with 429 and fail- with 500.
    // errorName is checked in the iOS line only.
    const struct
    {
        ClientType clientType;
        QString deviceToken;
        QString errorName;
        QString reason;
    } cases[] = {
            {ClientType::iOS, "gone-1", "ContentGoneError", "Unregistered"},
            {ClientType::iOS, "limit-1", "UnknownContentError", "TooManyRequests"},
            {ClientType::iOS, "fail-1", "InternalServerError", "InternalServerError"},
            {ClientType::Android, "gone-2", "ContentNotFoundError", "UNREGISTERED"},
            {ClientType::Android, "limit-2", "UnknownContentError", "QUOTA_EXCEEDED"},
            {ClientType::Android, "fail-2", "InternalServerError", "INTERNAL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deviceToken.toStdString());
        const bool isIos = c.clientType == ClientType::iOS;
        // The two clients word their failure lines differently.
        const QString failureLine = isIos ? "Unable to send push notification to iOS device. "
                                          : "Cannot send push notification to Android device:";
        logs().clear();

        send(makeRecord(Kind::TextMessage, c.clientType, c.deviceToken, Key::None, false));

        // The test waits for the failure line, then requires it to be the only warning.
        ASSERT_TRUE(waitUntil(
                [&] { return logs().countStartingWith(QtWarningMsg, failureLine) > 0; }));
        const QList<test_support::CapturedLogLine> lines = logs().linesOfType(QtWarningMsg);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].text.contains(c.reason)) << lines[0].text.toStdString();
        if (isIos) {
            EXPECT_TRUE(lines[0].text.contains(c.errorName)) << lines[0].text.toStdString();
        }
        // The line gives the service's reason but never the device token.
        EXPECT_FALSE(lines[0].text.contains(c.deviceToken)) << lines[0].text.toStdString();
        // A push the service answered is not sent again.
        EXPECT_EQ(requestsFor(c.deviceToken).size(), 1);

        // After the failure the next push still reaches the service, and no further warning
        // appears.
        const QString next = "next-" + c.deviceToken;
        send(makeRecord(Kind::TextMessage, c.clientType, next, Key::None, false));
        EXPECT_FALSE(waitForRequestFor(next).isEmpty());
        EXPECT_TRUE(waitUntilAllAnswered());
        EXPECT_EQ(logs().linesOfType(QtWarningMsg).size(), 1);
    }
}

TEST_F(PushClientsTest, AnUnansweredPushEndsAfterTheTimeout)
{
    // The clock is created before the clients are rebuilt with a 5000 ms timeout, so their timers
    // run on it.
    ManualClock clock;
    PushServiceSettings settings = m_fake.settings();
    settings.setRequestTimeoutMillis(5000);
    startClients(settings);

    // hang- tokens are never answered, so only the timeout ends these pushes.
    send(makeRecord(Kind::Nudge, ClientType::iOS, "hang-ios", Key::None, true));
    send(makeRecord(Kind::Nudge, ClientType::Android, "hang-android", Key::None, true));
    ASSERT_TRUE(m_fake.waitForRequests(2));
    // Stepping the clock 5000 ms ends both pushes.
    clock.advance(5000);

    ASSERT_TRUE(waitUntilAllAnswered());
    const QList<test_support::CapturedLogLine> lines = logs().linesOfType(QtWarningMsg);
    ASSERT_EQ(lines.size(), 2);
    for (const auto &line : lines)
        EXPECT_TRUE(line.text.contains("No answer within 5000 ms")) << line.text.toStdString();
    // At least one of the two lines names TimeoutError.
    EXPECT_TRUE(lines[0].text.contains("TimeoutError") || lines[1].text.contains("TimeoutError"));
}

TEST_F(PushClientsTest, AStormOfRefusalsIsLoggedWithinABudget)
{
    ManualClock clock;
    startClients(m_fake.settings());
    // The fake answers all 25 pushes with 429.
    for (int i = 0; i < 25; ++i)
        send(makeRecord(Kind::Nudge, ClientType::Android, QStringLiteral("limit-%1").arg(i),
                        Key::None, false));
    ASSERT_TRUE(m_fake.waitForRequests(25));
    ASSERT_TRUE(waitUntilAllAnswered());
    // Only 20 failures are logged before the budget runs out. The other 5 are counted instead.
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Cannot send push notification"), 20);

    // A minute later the next failure first reports the 5 unlogged ones and is then logged itself:
    // 20 + 1 = 21 failure lines.
    clock.advance(60000);
    send(makeRecord(Kind::Nudge, ClientType::Android, "limit-last", Key::None, false));
    ASSERT_TRUE(m_fake.waitForRequests(26));
    ASSERT_TRUE(waitUntilAllAnswered());
    EXPECT_EQ(logs().countStartingWith(
                      QtWarningMsg,
                      "5 failures to send push notifications to Android devices were not logged."),
              1);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Cannot send push notification"), 21);
}

// A device whose key cannot encrypt (a session restored from before keys
// were checked) is warned of once a push, within a budget.
TEST_F(PushClientsTest, PushesToADeviceWithABadKeyAreWarnedOfWithinABudget)
{
    ManualClock clock;
    startClients(m_fake.settings());
    // Each push carries a 31-byte key.
    for (int i = 0; i < 25; ++i)
        send(makeRecord(Kind::Nudge, ClientType::Android, QStringLiteral("bad-key-%1").arg(i),
                        Key::WrongLength, false));
    // The warnings are written while sending, before any answer: 20 of the 25, with 5 held back by
    // the budget.
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "A push encryption key of 31 bytes"), 20);
    // Answered before the clock jumps past their timeout.
    ASSERT_TRUE(m_fake.waitForRequests(25));
    ASSERT_TRUE(waitUntilAllAnswered());

    // A minute later one push per platform brings the line counting the 5 held back, plus their
    // own warnings: 20 + 2 = 22.
    clock.advance(60000);
    send(makeRecord(Kind::Call, ClientType::iOS, "bad-key-ios", Key::WrongLength, false));
    send(makeRecord(Kind::Call, ClientType::Android, "bad-key-last", Key::WrongLength, false));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "5 pushes to devices whose push encryption "
                                                     "key is not 32 bytes long were not logged."),
              1);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "A push encryption key of 31 bytes"), 22);
    // Both pushes are still sent, unencrypted.
    waitForRequestFor("bad-key-ios");
    waitForRequestFor("bad-key-last");
    ASSERT_TRUE(waitUntilAllAnswered());
}

TEST_F(PushClientsTest, AServiceLeftOutGetsNoRequest)
{
    // Only APNs production stays configured. The sandbox URL and FCM are left empty.
    PushServiceSettings onlyProduction = m_fake.settings();
    onlyProduction.setApnsUrls(QUrl(m_fake.url(FakePushServices::ApnsProduction)), QUrl(),
                               FakePushServices::ApnsTopic);
    onlyProduction.setFcm(QUrl(), QString());
    startClients(onlyProduction);

    // Pushes to the left-out services create no reply object.
    send(makeRecord(Kind::Nudge, ClientType::iOS, "sandbox", Key::None, false));
    send(makeRecord(Kind::Call, ClientType::Android, "android", Key::None, false));
    EXPECT_TRUE(m_apnsClient->findChildren<PushServiceReply *>().isEmpty());
    EXPECT_TRUE(m_fcmClient->findChildren<PushServiceReply *>().isEmpty());

    send(makeRecord(Kind::Nudge, ClientType::iOS, "production", Key::None, true));
    waitForRequestFor("production");
    // Only the production push reached the fake.
    EXPECT_EQ(m_fake.requests().size(), 1);
}

// A service that sends its connection away after an answer (GOAWAY) costs
// nothing: the connection goes, and the next push opens a new one.
TEST_F(PushClientsTest, AfterTheServiceClosedItsConnectionTheNextPushOpensANewOne)
{
    for (ClientType clientType : {ClientType::iOS, ClientType::Android}) {
        // The same steps run for each client.
        const QObject *client = clientType == ClientType::iOS
                ? static_cast<QObject *>(m_apnsClient.get())
                : static_cast<QObject *>(m_fcmClient.get());
        const QString name = clientType == ClientType::iOS ? "ios" : "android";
        SCOPED_TRACE(name.toStdString());
        // The fake accepts close- and then closes the connection.
        send(makeRecord(Kind::Nudge, clientType, "close-" + name, Key::None, false));
        waitForRequestFor("close-" + name);
        ASSERT_TRUE(waitUntilAllAnswered());
        // The client lets go of the closed connection.
        ASSERT_TRUE(waitUntil([&] { return client->findChildren<PushServiceConnection *>().isEmpty(); }));

        send(makeRecord(Kind::Nudge, clientType, "next-" + name, Key::None, false));
        waitForRequestFor("next-" + name);
        ASSERT_TRUE(waitUntilAllAnswered());
        // The next push opened exactly one new connection.
        EXPECT_EQ(client->findChildren<PushServiceConnection *>().size(), 1);
    }
    EXPECT_TRUE(logs().linesOfType(QtWarningMsg).isEmpty());
}

// A service may send many small frames at once, each in a TLS record of its
// own (a busy one coalescing SETTINGS, PINGs, WINDOW_UPDATEs and answers):
// reading them costs no stack per record, and the connection goes on
// serving. When the service closes the connection right after its answer,
// the answer read with the close still counts.
TEST_F(PushClientsTest, ABurstOfSmallTlsRecordsLeavesTheConnectionServing)
{
    // APNs production points at Chatty, which can put a burst of frames between its own.
    PushServiceSettings settings = m_fake.settings();
    settings.setApnsUrls(QUrl(m_fake.url(FakePushServices::Chatty)), QUrl(),
                         FakePushServices::ApnsTopic);
    startClients(settings);
    // The rows are a single frame, 10,000 frames, and 10,000 frames with the connection closed
    // after the push that follows them.
    const struct
    {
        int frameCount;
        bool isClosedAfter;
    } cases[] = {{1, false}, {10'000, false}, {10'000, true}};
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameCount << " frames, closed after: "
                                        << c.isClosedAfter);
        const QString before = QStringLiteral("before-%1").arg(row);
        // In the last row the push after the burst gets the close- prefix, so the fake closes the
        // connection once it has answered.
        const QString after = QStringLiteral("%1after-%2").arg(c.isClosedAfter ? "close-" : "")
                                      .arg(row++);
        send(makeRecord(Kind::Nudge, ClientType::iOS, before, Key::None, true));
        // This records which connection the first push used.
        const int connection = waitForRequestFor(before).value("connection").toInt();
        ASSERT_TRUE(waitUntilAllAnswered());

        ASSERT_TRUE(m_fake.burst(c.frameCount));
        send(makeRecord(Kind::Nudge, ClientType::iOS, after, Key::None, true));

        // The push after the burst still went on the same connection.
        EXPECT_EQ(waitForRequestFor(after).value("connection").toInt(), connection);
        ASSERT_TRUE(waitUntilAllAnswered());
        // One connection stays open, or none after the close.
        EXPECT_TRUE(waitUntil([&] {
            return m_apnsClient->findChildren<PushServiceConnection *>().size()
                    == (c.isClosedAfter ? 0 : 1);
        }));
    }
    EXPECT_TRUE(logs().linesOfType(QtWarningMsg).isEmpty());
}

// A service that sends its connection away (GOAWAY, as APNs does when it
// rotates connections) names the last request it processes: those above it
// it never processed, and they go out once more on the next connection;
// those below it are not sent again.
TEST_F(PushClientsTest, PushesAboveTheLastStreamOfAGoAwayGoOutOnceMoreOnTheNextConnection)
{
    // The rows are 6 held with 2 answered (4 sent again), 6 held with none answered, and 500 held
    // with 200 answered (300 sent again).
    const struct
    {
        int inFlight;
        int answered;
    } cases[] = {{6, 2}, {6, 0}, {500, 200}};
    int row = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inFlight << " in flight, " << c.answered
                                        << " answered");
        // The connection is up, and the fake can name a stream below the
        // first held one.
        const QString ready = QStringLiteral("ready-%1").arg(row);
        // A push answered first opens the connection. Its stream is what the fake names when it
        // answers none of the held ones.
        send(makeRecord(Kind::TextMessage, ClientType::iOS, ready, Key::None, true));
        waitForRequestFor(ready);
        ASSERT_TRUE(waitUntilAllAnswered());
        QStringList tokens;
        for (int i = 0; i < c.inFlight; ++i)
            tokens << QStringLiteral("hold-%1-%2").arg(row).arg(i);
        ++row;
        for (const QString &token : tokens)
            send(makeRecord(Kind::TextMessage, ClientType::iOS, token, Key::None, true));
        // Counts the requests for this row's tokens, first sends and resends alike.
        const auto receivedCount = [&] {
            const QList<QJsonObject> requests = m_fake.requests();
            return std::count_if(requests.cbegin(), requests.cend(), [&](const QJsonObject &request) {
                return tokens.contains(request.value("deviceToken").toString());
            });
        };
        // All held pushes reached the fake on the first connection.
        ASSERT_TRUE(waitUntil([&] { return receivedCount() == c.inFlight; }));

        // The fake answers the held streams with the lowest ids and sends GOAWAY.
        ASSERT_TRUE(m_fake.goAway(c.answered));

        ASSERT_TRUE(waitUntilAllAnswered());
        // The fake's lines may come after its answers.
        EXPECT_TRUE(waitUntil([&] { return receivedCount() >= 2 * c.inFlight - c.answered; }));
        const int firstConnection = requestsFor(tokens.first()).first().value("connection").toInt();
        for (int i = 0; i < c.inFlight; ++i) {
            SCOPED_TRACE(tokens[i].toStdString());
            const QList<QJsonObject> received = requestsFor(tokens[i]);
            // Answered pushes came once and the rest twice, the second time on a later connection
            // with the same apns-id.
            ASSERT_EQ(received.size(), i < c.answered ? 1 : 2);
            EXPECT_EQ(received.first().value("connection").toInt(), firstConnection);
            if (received.size() == 2) {
                EXPECT_GT(received.last().value("connection").toInt(), firstConnection);
                EXPECT_EQ(received.last().value("headers").toObject().value("apns-id"),
                          received.first().value("headers").toObject().value("apns-id"));
            }
        }
        // Oldest first, as they were sent.
        QMap<int, QString> sentAgain;
        // Keyed by stream id, the resent pushes come out in stream order. With 6 held and 2
        // answered they must be the tokens from index 2 on, in the order first sent.
        for (const QJsonObject &request : m_fake.requests()) {
            const QString token = request.value("deviceToken").toString();
            if (tokens.contains(token) && request.value("connection").toInt() != firstConnection)
                sentAgain.insert(request.value("stream").toInt(), token);
        }
        EXPECT_EQ(sentAgain.values(), tokens.mid(c.answered));
    }
    EXPECT_TRUE(logs().linesOfType(QtWarningMsg).isEmpty());
}

// A stream the service resets with REFUSED_STREAM was not processed: it goes
// out once more, on a new connection, and is dropped with the failure line
// when refused again. A push the service answered, with any status, is never
// sent twice, even when the service resets its stream as refused after the
// status.
TEST_F(PushClientsTest, APushRefusedUnprocessedGoesOutOnceMoreAndAnAnsweredOneNever)
{
    // refuse-once- is refused once and then accepted, refuse-always- is refused twice and dropped,
    // bad- is answered with 400, and answer-then-refuse- is answered with 400 and then reset.
    const struct
    {
        QString deviceToken;
        int requestCount;
        const char *failure;
    } cases[] = {
            {"refuse-once-1", 2, nullptr},
            {"refuse-always-1", 2, "The service refused the request twice without processing it."},
            {"bad-1", 1, "The service answered with HTTP status 400."},
            {"answer-then-refuse-1", 1, "The service reset the request: REFUSED_STREAM"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deviceToken.toStdString());
        logs().clear();

        send(makeRecord(Kind::Nudge, ClientType::iOS, c.deviceToken, Key::None, true));

        waitForRequestFor(c.deviceToken);
        ASSERT_TRUE(waitUntilAllAnswered());
        // Anything sent again would come before a push sent after it.
        const QString next = "next-" + c.deviceToken;
        send(makeRecord(Kind::Nudge, ClientType::iOS, next, Key::None, true));
        waitForRequestFor(next);
        ASSERT_TRUE(waitUntilAllAnswered());
        const QList<QJsonObject> received = requestsFor(c.deviceToken);
        // Pushes refused unprocessed were sent twice, the others once.
        ASSERT_EQ(received.size(), c.requestCount);
        // A resend goes on a newer connection than the one that refused it.
        if (c.requestCount == 2) {
            EXPECT_GT(received.last().value("connection").toInt(),
                      received.first().value("connection").toInt());
        }
        const QList<test_support::CapturedLogLine> lines = logs().linesOfType(QtWarningMsg);
        // Only refuse-once- ends without a warning.
        ASSERT_EQ(lines.size(), c.failure ? 1 : 0);
        if (c.failure) {
            EXPECT_TRUE(lines[0].text.contains(c.failure)) << lines[0].text.toStdString();
        }
    }
}

// A service that stops answering holds at most maxPushesInFlight requests,
// each until its timeout; of the pushes waiting behind them the oldest give
// way to the newest, with one counted line a minute.
TEST_F(PushClientsTest, AServiceThatStopsAnsweringHoldsOnlyTheBoundedPushes)
{
    ManualClock clock;
    // The settings use a 5000 ms timeout, two requests in flight and three waiting, as the drop
    // line below states.
    PushServiceSettings settings = m_fake.settings();
    settings.setRequestTimeoutMillis(5000);
    settings.setPushBounds(2, 3);
    startClients(settings);
    const auto hanging = [&](int first, int last) {
        QStringList tokens;
        for (int i = first; i <= last; ++i)
            tokens << QStringLiteral("hang-%1").arg(i);
        return tokens;
    };
    const auto received = [&] {
        QStringList tokens;
        for (const QJsonObject &request : m_fake.requests(FakePushServices::Fcm))
            tokens << request.value("deviceToken").toString();
        tokens.sort();
        return tokens;
    };
    // A count such as "1 " is put in front of this text.
    const QString dropped = "pushes waiting for FCM dropped since the last such line, the oldest "
                            "first: at most 3 may wait (\"maxQueuedPushes\").";

    // Tokens 0 and 1 go out and 2 to 4 wait. Token 5 drops 2 and logs the "1" line, and token 6
    // drops 3, which is counted but not logged within the minute.
    for (const QString &token : hanging(0, 6))
        send(makeRecord(Kind::TextMessage, ClientType::Android, token, Key::None, false));
    ASSERT_TRUE(m_fake.waitForRequests(2));
    EXPECT_EQ(m_fcmClient->findChildren<PushServiceReply *>().size(), 2);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "1 " + dropped), 1);

    // Each 5000 ms step times out the two in flight and lets waiting ones go: 4 and 5, then 6.
    clock.advance(5000);
    ASSERT_TRUE(m_fake.waitForRequests(4));
    clock.advance(5000);
    ASSERT_TRUE(m_fake.waitForRequests(5));
    clock.advance(5000);
    ASSERT_TRUE(waitUntilAllAnswered());
    EXPECT_EQ(received(), hanging(0, 1) + hanging(4, 6));
    // The fake saw 0, 1, 4, 5 and 6, and each of those five timed out with a warning.
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Cannot send push notification to Android "
                                                     "device: \"No answer within 5000 ms\""),
              5);

    // A minute later tokens 7 to 12 cause one more drop: 7 and 8 go out, 9 to 11 wait, and 12
    // drops 9. Its line counts that drop together with the one held back: 2.
    clock.advance(60000);
    for (const QString &token : hanging(7, 12))
        send(makeRecord(Kind::TextMessage, ClientType::Android, token, Key::None, false));
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "2 " + dropped), 1);
    // Their timers run on this test's clock.
    m_fcmClient.reset();
}

// A service that floods the connection with PINGs and reads none of the
// acknowledgements fails it once nghttp2's queue of them is full, long
// before the request's timeout, rather than growing the socket's buffer.
TEST_F(PushClientsTest, AServiceThatFloodsAndReadsNothingLosesTheConnection)
{
    ManualClock clock;
    PushServiceSettings settings = m_fake.settings();
    // FCM is pointed at the Flooding service.
    settings.setFcm(QUrl(m_fake.url(FakePushServices::Flooding)),
                    QString::fromLatin1(FakePushServices::FcmProjectId));
    startClients(settings);

    send(makeRecord(Kind::Nudge, ClientType::Android, "flooded", Key::None, false));
    // The clock is never advanced, so the push ends on the HTTP/2 error that the warning names,
    // not on its timeout.
    ASSERT_TRUE(waitUntilAllAnswered());
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, "Cannot send push notification to Android "
                                                     "device: \"HTTP/2 error from the service: "
                                                     "Flooding was detected"),
              1);
    // The failed connection is let go.
    EXPECT_TRUE(waitUntil([&] {
        return m_fcmClient->findChildren<PushServiceConnection *>().isEmpty();
    }));
}

// The push connection's own socket has Nagle's algorithm off, and no other
// socket of the process is touched.
TEST_F(PushClientsTest, OnlyThePushConnectionHasLowDelay)
{
    // A plain TCP connection to the same fake port, made outside the clients.
    QTcpSocket bystander;
    bystander.connectToHost(QHostAddress::LocalHost, QUrl(m_fake.url(FakePushServices::Fcm)).port());
    ASSERT_TRUE(bystander.waitForConnected(5000));

    send(makeRecord(Kind::Nudge, ClientType::Android, "low-delay", Key::None, false));
    waitForRequestFor("low-delay");
    ASSERT_TRUE(waitUntilAllAnswered());

    // The FCM client's one socket, the one that sent the push.
    const QList<QSslSocket *> sockets = m_fcmClient->findChildren<QSslSocket *>();
    ASSERT_EQ(sockets.size(), 1);
    EXPECT_EQ(sockets.first()->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    // The bystander keeps the default of 0.
    EXPECT_EQ(bystander.socketOption(QAbstractSocket::LowDelayOption).toInt(), 0);
}

} // namespace
