/*
 * Checks which devices the server hands to its push sender for new room messages, calls and
 * nudges. The fixture fills room 5 and the session pool with phone sessions and installs a
 * RecordingPushNotificationSender. Tests then act through the engine (posting messages, toggling
 * push options) or call CallManager and PushNotificationComposer directly. They compare the sorted
 * device tokens in the recorder's lists with the devices that should be reached. The helpers sort
 * tokens or look records up by token, because session order in the pool is not fixed.
 */
#include "EngineServerTest.h"
#include "RecordingPushNotificationSender.h"

#include "CallManager.h"
#include "PushNotificationComposer.h"

#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"
#include "server_properties/PushNotificationOptions.h"
#include "test_support/QtPrinters.h"
#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include <functional>

namespace {

using namespace persistent_data_entities;
using halvex_server_core::CallManager;
using halvex_server_core::PushNotificationComposer;
using halvex_server_core::UserSession;

// The pool keeps no order among the sessions of a user.
template<typename Record> QStringList deviceTokens(const QList<Record> &records)
{
    // Returns the device tokens of the records, sorted, so lists compare regardless of the order
    // the sessions were visited in.
    QStringList tokens;
    for (const Record &record : records)
        tokens.append(record.deviceToken());
    tokens.sort();
    return tokens;
}

// Returns the record with the given token. When none matches, it adds a non-fatal failure and
// returns the first record so the test goes on.
template<typename Record> Record withToken(const QList<Record> &records, const QString &deviceToken)
{
    for (const Record &record : records) {
        if (record.deviceToken() == deviceToken)
            return record;
    }
    ADD_FAILURE() << "no record for " << deviceToken.toStdString();
    return records.first();
}

// Room 5 holds users 1 and 2 and user 3, who muted it; user 4 is in no
// room. Each user has a phone, user 2 also an iPhone and a desktop without
// a device token; no session has a connection.
class PushWiringTest : public EngineServerTest
{
protected:
    void SetUp() override
    {
        EngineServerTest::SetUp();
        // Users 1 and 2 and room 5 come from the base fixture; only users 3 and 4 are made here.
        for (qint64 userId : {3, 4})
            m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                    QStringLiteral("hash"), UserStatus::Active,
                                                    false, {}, 1, 1));
        // User 3 joins room 5 with notifications muted, which should stop message pushes to him
        // but, as the nudge cases show, not nudges.
        UserToRoomRelationProperties muted;
        muted.setNotificationsMuted(true);
        m_engine->userToRoomRelationEngine()->createUserToRoomRelation(
            UserToRoomRelation(3, 5, muted));
        for (qint64 userId : {1, 2, 3, 4})
            phone(userId, ClientType::Android, QStringLiteral("android-%1").arg(userId));
        // User 2's iPhone has both a device token and a VoIP token; calls go to the VoIP one.
        phone(2, ClientType::iOS, QStringLiteral("ios-2"), QStringLiteral("voip-2"));
        // The Windows session has no device token and so never appears among push targets.
        createSession(2, ClientType::Windows);
        m_server->setPushNotificationSender(m_sender);
    }

    // Every phone gets the encryption key "key" and the flag that the tests read back as
    // isClientSignedByProductionCertificate.
    UserSession *phone(qint64 userId, ClientType clientType, const QString &deviceToken,
                       const QString &voIpDeviceToken = QString())
    {
        return pool()->createUserSession(userId, UserSession::generateUserSessionId(), clientType,
                                         deviceToken, voIpDeviceToken, "key", true);
    }

    // Every post goes to room 5 with parent 0.
    void post(qint64 authorId, TextMarkupType markup, const QString &text)
    {
        m_engine->textMessageEngine()->createNewTextMessage(
            authorId, 5, 0, TextMessageType::Regular, markup, text, TextMessageProperties());
    }

    void setPushEnabled(bool isEnabled)
    {
        m_engine->serverPropertyEngine()->setPushNotificationOptions(
            PushNotificationOptions(isEnabled));
    }

    RecordingPushNotificationSender *m_sender = new RecordingPushNotificationSender;
};

TEST_F(PushWiringTest, NewMessageQueuesOnePushPerPhoneOfEachOtherMemberWhoHasNotMutedTheRoom)
{
    // The author's own phone is skipped, as are muted user 3, user 4 (not in the room) and the
    // tokenless desktop, which leaves user 2's two phones. The Markdown is stripped for the body
    // while "<" and ">" stay as they are.
    post(1, TextMarkupType::TextMarkdown, QStringLiteral("**See** 1 < 2 > 0"));
    ASSERT_EQ(deviceTokens(m_sender->queued), (QStringList {"android-2", "ios-2"}));
    // Message pushes go to the queued list through enqueueTextMessagePushNotification, not
    // straight to sent.
    const TextMessagePushNotification first = withToken(m_sender->queued, "android-2");
    EXPECT_EQ(first.title(), "user1");
    EXPECT_EQ(first.body(), "See 1 < 2 > 0");
    EXPECT_EQ(first.userId(), 2);
    EXPECT_EQ(first.roomId(), 5);
    EXPECT_EQ(first.serverId(), m_engine->serverPropertyEngine()->serverId());
    EXPECT_EQ(first.pushNotificationEncryptionKey(), "key");
    EXPECT_TRUE(first.isClientSignedByProductionCertificate());
    EXPECT_EQ(withToken(m_sender->queued, "ios-2").clientType(), ClientType::iOS);

    m_sender->queued.clear();
    // When user 2 posts, only user 1's phone is left.
    post(2, TextMarkupType::TextPlain, QStringLiteral("back"));
    EXPECT_EQ(deviceTokens(m_sender->queued), QStringList {"android-1"});

    m_sender->queued.clear();
    // With push turned off in the server properties, nothing is queued at all.
    setPushEnabled(false);
    post(1, TextMarkupType::TextPlain, QStringLiteral("quiet"));
    EXPECT_TRUE(m_sender->queued.isEmpty());
}

// A phone that comes, or goes, after a message of the room counts for the
// next one as it is then.
TEST_F(PushWiringTest, PhonesThatComeOrGoBetweenMessagesCountAsTheyAreThen)
{
    // The steps share one pool and run in order, so each expected list includes the changes of the
    // steps before it.
    const struct
    {
        const char *change;
        std::function<void()> make;
        QStringList tokens;
    } steps[] = {
        {"none", [] {}, {"android-2", "ios-2"}},
        {"a new phone", [this] { phone(2, ClientType::Android, QStringLiteral("new-2")); },
         {"android-2", "ios-2", "new-2"}},
        {"the iPhone's session ends",
         [this] {
             // Deleting the session takes it out of the pool, and the next message no longer
             // reaches ios-2.
             for (UserSession *session : pool()->userSessionsByUserId(2)) {
                 if (session->clientDeviceToken() == "ios-2")
                     delete session;
             }
         },
         {"android-2", "new-2"}},
    };
    for (const auto &step : steps) {
        step.make();
        m_sender->queued.clear();
        post(1, TextMarkupType::TextPlain, QString::fromLatin1(step.change));
        EXPECT_EQ(deviceTokens(m_sender->queued), step.tokens) << step.change;
    }
}

// The callee is user 2; the caller's session need not be connected.
TEST_F(PushWiringTest, CallRingsAPhoneWithoutConnectionOnlyWhenAPushCanReachIt)
{
    // The call is in room 5 to callee 2; an Android phone is rung by its device token, the iPhone
    // by its VoIP token.
    UserSession *caller = createSession(1, ClientType::Windows);
    EXPECT_TRUE(m_server->callManager()->startCall(caller, "call-1", 5, 2));
    ASSERT_EQ(deviceTokens(m_sender->calls), (QStringList {"android-2", "voip-2"}));
    EXPECT_EQ(withToken(m_sender->calls, "voip-2"),
              CallPushNotification(ClientType::iOS, "call-1",
                                   m_engine->serverPropertyEngine()->serverId(), "voip-2", "user1",
                                   1, 2, 5, true, "key"));

    m_sender->calls.clear();
    // With canReach false for every device, startCall fails and no call push is recorded.
    m_sender->isReaching = false;
    EXPECT_FALSE(m_server->callManager()->startCall(caller, "call-2", 5, 2));
    EXPECT_TRUE(m_sender->calls.isEmpty());
    // Refused, so the id is free again.
    m_sender->isReaching = true;
    EXPECT_TRUE(m_server->callManager()->startCall(caller, "call-2", 5, 2));
}

// Without --push-config no service is configured: a phone cannot be rung.
TEST_F(PushWiringTest, ServerOwnSenderWithoutServicesReachesNoPhone)
{
    // Rebuilding the server drops the recorder, so the server's own sender is the one asked
    // whether a phone can be reached.
    m_server.reset();
    startServer();
    ASSERT_TRUE(m_server->pushNotificationSender());
    phone(2, ClientType::Android, QStringLiteral("android-2"));
    UserSession *caller = createSession(1, ClientType::Windows);
    EXPECT_FALSE(m_server->callManager()->startCall(caller, "call-1", 5, 2));
}

TEST_F(PushWiringTest, NudgeGoesToThePhonesOfTheNudgedMembers)
{
    // Targets who are not members of room 5 (4, and 77, which is no user) get nothing, while muted
    // user 3 and the nudger himself do.
    const struct
    {
        const char *name;
        QList<qint64> targets;
        QStringList tokens;
    } cases[] = {
        {"nobody", {}, {}},
        {"no member", {4, 77}, {}},
        {"a member with two phones", {2}, {"android-2", "ios-2"}},
        {"muted and the nudger too", {1, 3}, {"android-1", "android-3"}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_sender->nudges.clear();
        // The nudge comes from user 1 in room 5.
        PushNotificationComposer(m_server.get()).sendNudge(5, 1, testCase.targets);
        EXPECT_EQ(deviceTokens(m_sender->nudges), testCase.tokens);
    }
    // android-1 is still in the list from the last case; the nudge names user1 in both title and
    // text.
    EXPECT_EQ(withToken(m_sender->nudges, "android-1"),
              NudgePushNotification(ClientType::Android, "user1", "user1 is calling you",
                                    "android-1", m_engine->serverPropertyEngine()->serverId(), 1, 5,
                                    true, "key"));
}

} // namespace
