#include "RoomMatesFixture.h"

#include "FakePushServices.h"

#include "PushNotificationSender.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "messages/calls/SendNudgeRequest.h"
#include "messages/calls/SendNudgeResponse.h"
#include "messages/calls/StartCallRequest.h"
#include "messages/calls/StartCallResponse.h"
#include "messages/server_administration/TestPushNotificationRequest.h"
#include "messages/server_administration/TestPushNotificationResponse.h"
#include "messages/text_messages/CreateTextMessageRequest.h"
#include "messages/text_messages/CreateTextMessageResponse.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsRequest.h"
#include "messages/text_messages/SetTextMessagesReadTimestampsResponse.h"
#include "prime/ManualClock.h"
#include "server_properties/PushNotificationOptions.h"
#include "test_support/QtPrinters.h"
#include "test_support/WaitUntil.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "test_support/Sanitizers.h"

#include <QJsonArray>

namespace {

using namespace client_server_protocol;
using namespace persistent_data_entities;

// Long enough for a push that was wrongly let go to reach the fake.
constexpr int pushQuietMs = 400;

// The room Workshop holds alice, bob, carol and dave, who muted it. Each has
// a phone whose app is not connected: alice and bob Android phones, bob's
// with a key, carol an iPhone signed for production, dave one signed for
// the sandbox. dave alone is not connected elsewhere. The server's sender
// reaches the fake push services.
class PushEndToEndTest : public RoomMatesFixture
{
protected:
    void SetUp() override
    {
        RoomMatesFixture::SetUp();
        SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
        QString error;
        ASSERT_TRUE(m_services.start(&error)) << qPrintable(error);
        m_daveId = createUser(QStringLiteral("dave"), QStringLiteral("d-secret"));
        UserToRoomRelationProperties muted;
        muted.setNotificationsMuted(true);
        auto *relations = m_engine->userToRoomRelationEngine();
        relations->createUserToRoomRelation(UserToRoomRelation(m_carolId, m_roomId, {}));
        relations->createUserToRoomRelation(UserToRoomRelation(m_daveId, m_roomId, muted));
        settleDataSync();

        ASSERT_TRUE(m_services.setDeviceKey(QStringLiteral("android-bob"), m_bobKey));
        phone(m_aliceId, ClientType::Android, "android-alice", QByteArray(), false);
        phone(m_bobId, ClientType::Android, "android-bob", m_bobKey, false);
        phone(m_carolId, ClientType::iOS, "ios-carol", QByteArray(), true);
        phone(m_daveId, ClientType::iOS, "ios-dave", QByteArray(), false);
        useSender(m_services.settings());
    }

    void phone(qint64 userId, ClientType clientType, const QString &deviceToken,
               const QByteArray &key, bool isProduction)
    {
        m_server->userSessionPool()->createUserSession(
            userId, halvex_server_core::UserSession::generateUserSessionId(), clientType,
            deviceToken, QStringLiteral("voip-") + deviceToken, key, isProduction);
    }

    // A sender over the settings in place of the server's own; its token
    // request is awaited and then forgotten.
    void useSender(const PushServiceSettings &settings)
    {
        m_server->setPushNotificationSender(
            PushNotificationSender::create(m_engine, settings, m_server.get()));
        if (!settings.pushTokenServiceUrl().isEmpty()) {
            ASSERT_TRUE(m_services.waitForRequests(1));
        }
        m_services.clearRequests();
    }

    qint64 post(const QString &text)
    {
        const auto created = ask<CreateTextMessageResponse, CreateTextMessageRequest>(
            *m_alice, m_roomId, qint64(0), TextMessageType::Regular, TextMarkupType::TextMarkdown,
            text, QByteArray());
        return created ? created->createdTextMessageId() : -1;
    }

    // "service deviceToken" of each push received, sorted: pushes to
    // different services race.
    QStringList pushes()
    {
        QStringList received;
        for (const QJsonObject &request : m_services.requests()) {
            if (request.value("service").toString() != FakePushServices::TokenService)
                received.append(request.value("service").toString() + QLatin1Char(' ')
                                + request.value("deviceToken").toString());
        }
        received.sort();
        return received;
    }

    // The pushes after the count expected have come and a while has passed.
    QStringList pushesSettled(qsizetype expected)
    {
        m_services.waitForRequests(expected);
        test_support::runEventLoopFor(pushQuietMs);
        return pushes();
    }

    ManualClock m_clock;
    FakePushServices m_services;
    qint64 m_daveId = 0;
    const QByteArray m_bobKey = QByteArray(32, 'k');
};

TEST_F(PushEndToEndTest, PostReachesEveryOtherUnmutedMembersPhoneOnceFiveSecondsLater)
{
    ASSERT_GT(post(QStringLiteral("**Lunch** at 12 < 1?")), 0);
    m_clock.advance(4999);
    test_support::runEventLoopFor(pushQuietMs);
    EXPECT_EQ(pushes(), QStringList());

    // Due now; the queue's next sweep, at most 500 ms later, sends them.
    m_clock.advance(500);
    EXPECT_EQ(pushesSettled(2), (QStringList {"apnsProduction ios-carol", "fcm android-bob"}));
    const QList<QJsonObject> fcm = m_services.requests(FakePushServices::Fcm);
    ASSERT_EQ(fcm.size(), 1);
    const QJsonObject detailed = fcm.first().value("decrypted").toObject();
    EXPECT_EQ(detailed.value("title").toString(), "alice");
    EXPECT_EQ(detailed.value("body").toString(), "Lunch at 12 < 1?");
    const QList<QJsonObject> apns = m_services.requests(FakePushServices::ApnsProduction);
    ASSERT_EQ(apns.size(), 1);
    EXPECT_FALSE(apns.first().value("json").toObject().contains("halvex.message"));
}

// bob reads on his desktop; carol reads nothing.
TEST_F(PushEndToEndTest, ReadingWithinFiveSecondsCancelsTheReadersPush)
{
    const qint64 messageId = post(QStringLiteral("read me"));
    ASSERT_GT(messageId, 0);
    m_clock.advance(3000);
    ASSERT_TRUE((ask<SetTextMessagesReadTimestampsResponse, SetTextMessagesReadTimestampsRequest>(
        *m_bob, QList<qint64> {messageId}, QList<qint64>())));
    m_clock.advance(2000);
    EXPECT_EQ(pushesSettled(1), QStringList {"apnsProduction ios-carol"});
}

// Pushes of these kinds wait for no sweep: the clock does not move.
TEST_F(PushEndToEndTest, NudgeCallAndTestPushGoAtOnce)
{
    ASSERT_TRUE((ask<SendNudgeResponse, SendNudgeRequest>(*m_alice, m_roomId,
                                                          QList<qint64> {m_bobId, m_carolId})));
    EXPECT_EQ(pushesSettled(2), (QStringList {"apnsProduction ios-carol", "fcm android-bob"}));
    EXPECT_EQ(m_services.requests(FakePushServices::Fcm)
                  .first()
                  .value("decrypted")
                  .toObject()
                  .value("body")
                  .toString(),
              "alice is calling you");

    m_services.clearRequests();
    const auto call = ask<StartCallResponse, StartCallRequest>(*m_alice, QByteArray(16, 'c'),
                                                               m_roomId, m_daveId);
    ASSERT_TRUE(call);
    EXPECT_EQ(errorOf(call.get()), QString());
    EXPECT_EQ(pushesSettled(1), QStringList {"apnsSandbox voip-ios-dave"});
    EXPECT_EQ(m_services.requests().first().value("headers").toObject().value("apns-push-type"),
              "voip");

    m_services.clearRequests();
    ASSERT_TRUE((ask<TestPushNotificationResponse, TestPushNotificationRequest>(
        *m_root, qint32(TestPushNotificationRequest::AllUsers))));
    EXPECT_EQ(pushesSettled(4),
              (QStringList {"apnsProduction ios-carol", "apnsSandbox ios-dave", "fcm android-alice",
                            "fcm android-bob"}));
}

// A call whose only device is a phone that no push reaches is refused as
// one to nobody, not kept ringing.
TEST_F(PushEndToEndTest, SwitchedOffOrUnconfiguredNothingLeavesButQueuedPushes)
{
    ASSERT_GT(post(QStringLiteral("queued before")), 0);
    m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(false));
    ASSERT_GT(post(QStringLiteral("queued after")), 0);
    ASSERT_TRUE(
        (ask<SendNudgeResponse, SendNudgeRequest>(*m_alice, m_roomId, QList<qint64> {m_bobId})));
    ASSERT_TRUE((ask<TestPushNotificationResponse, TestPushNotificationRequest>(
        *m_root, qint32(TestPushNotificationRequest::AllUsers))));
    const auto call = ask<StartCallResponse, StartCallRequest>(*m_alice, QByteArray(16, 'c'),
                                                               m_roomId, m_daveId);
    ASSERT_TRUE(call);
    EXPECT_EQ(errorOf(call.get()), "No network connection to the callee");
    m_clock.advance(5000);
    EXPECT_EQ(pushesSettled(2), (QStringList {"apnsProduction ios-carol", "fcm android-bob"}));

    m_services.clearRequests();
    m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
    useSender(PushServiceSettings());
    ASSERT_GT(post(QStringLiteral("nowhere")), 0);
    ASSERT_TRUE(
        (ask<SendNudgeResponse, SendNudgeRequest>(*m_alice, m_roomId, QList<qint64> {m_bobId})));
    m_clock.advance(5000);
    test_support::runEventLoopFor(pushQuietMs);
    EXPECT_TRUE(m_services.requests().isEmpty());
}

} // namespace
