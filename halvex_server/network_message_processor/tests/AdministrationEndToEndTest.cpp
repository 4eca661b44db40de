/*
 * Tests that drive the server end to end through logged-in test clients for administrative and
 * room-management requests: directory, SMTP and TLS options and their stored secrets, forced
 * password changes, broadcasts and test pushes, room settings and clones, user import, clearing of
 * chat history, the users-to-rooms chart, and message answers held to one frame. The fixture
 * writes users, rooms and messages straight through the engine, then logs in root and alice and
 * drains their streams so that each test starts with no setup traffic pending. Each test sends a
 * request, picks the answer of the expected type out of the client's stream, and usually reads the
 * engine back to see what was really stored. Some tests skip the network and build a handler
 * directly from the processor.
 */
#include "ProcessorFixture.h"

#include "HalvexServer.h"

#include "RecordingPushNotificationSender.h"
#include "TextMessagePushNotification.h"

#include "RequestHandler.h"

#include "messages/connection/DataSyncRequiredEvent.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/permissions/SetPersonalRoomPermissionsResponse.h"
#include "messages/rooms/AddUserToPublicRoomsRequest.h"
#include "messages/rooms/AddUserToPublicRoomsResponse.h"
#include "messages/rooms/ClonePublicRoomRequest.h"
#include "messages/rooms/ClonePublicRoomResponse.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomRequest.h"
#include "messages/rooms/SetCanUsersSelfRemoveFromRoomResponse.h"
#include "messages/server_administration/DirectoryServerOptionsRequest.h"
#include "messages/server_administration/DirectoryServerOptionsResponse.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordRequest.h"
#include "messages/server_administration/ForceUserToChangeItsPasswordResponse.h"
#include "messages/server_administration/SetDirectoryServerOptionsRequest.h"
#include "messages/server_administration/SetDirectoryServerOptionsResponse.h"
#include "messages/server_administration/SetServerSslOptionsRequest.h"
#include "messages/server_administration/ServerSslOptionsChangedEvent.h"
#include "messages/server_administration/ServerSslOptionsRequest.h"
#include "messages/server_administration/ServerSslOptionsResponse.h"
#include "messages/server_administration/SetServerSslOptionsResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SmtpServerOptionsChangedEvent.h"
#include "messages/server_administration/SmtpServerOptionsRequest.h"
#include "messages/server_administration/SmtpServerOptionsResponse.h"
#include "messages/server_administration/TestPushNotificationRequest.h"
#include "messages/server_administration/TestPushNotificationResponse.h"
#include "messages/sessions/LoginRequest.h"
#include "messages/sessions/LoginResponse.h"
#include "messages/text_messages/BroadcastTextMessageRequest.h"
#include "messages/text_messages/BroadcastTextMessageResponse.h"
#include "messages/text_messages/ClearChatHistoryRequest.h"
#include "messages/text_messages/ClearChatHistoryResponse.h"
#include "messages/text_messages/LatestTextMessagesInRoomRequest.h"
#include "messages/text_messages/LatestTextMessagesInRoomResponse.h"
#include "messages/text_messages/TextMessageCreatedEvent.h"
#include "messages/text_messages/TextMessagePagesRequest.h"
#include "messages/text_messages/TextMessagePagesResponse.h"
#include "messages/text_messages/TextMessagesRequest.h"
#include "messages/text_messages/TextMessagesResponse.h"
#include "messages/rooms/UsersToRoomsChartRequest.h"
#include "messages/rooms/UsersToRoomsChartResponse.h"
#include "messages/users/ImportUsersRequest.h"
#include "messages/users/ImportUsersResponse.h"

#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "serialization/DataFrame.h"
#include "prime/Clock.h"
#include "rooms/Room.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/ServerSslOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"
#include "users/UserPassword.h"

#include <limits>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;

namespace {

// root administers; alice and bob share the room "Workshop", which alice
// moderates.
class AdministrationEndToEndTest : public ProcessorFixture
{
protected:
    // Data goes in through the engine before anyone logs in. settleDataSync runs after those
    // writes and again after the logins, and the final messagesWithin(50) drains whatever root and
    // alice were sent during setup, so a test's first expectation only sees traffic it caused. bob
    // is created and is a member of the room, but the fixture never logs him in.
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        m_rootId = createUser(QStringLiteral("root"), QStringLiteral("r-secret"), true);
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
        UserToRoomRelationProperties moderator;
        moderator.setModerator(true);
        // The relation already exists because createRoom made both users members; this update only
        // sets the moderator flag on alice's relation.
        m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(
                UserToRoomRelation(m_aliceId, m_roomId, moderator));
        settleDataSync();
        m_root = loggedInClient(QStringLiteral("root"), QStringLiteral("r-secret"));
        m_alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null client.
        ASSERT_TRUE(m_root && m_alice);
        settleDataSync();
        for (TestClient *client : {m_root.get(), m_alice.get()})
            client->messagesWithin(50);
    }

    void TearDown() override
    {
        // The clients are released before the fixture's own TearDown runs.
        m_root.reset();
        m_alice.reset();
        ProcessorFixture::TearDown();
    }

    // Writes a regular plain-text message with parent 0 straight into the engine, with no client
    // request. Creation and modification time are both set to createdUtcMillis, so a test can
    // place a message at a chosen moment, such as 1000 ms after the epoch, far outside any recent
    // range. Returns the new id; members still get the creation events.
    qint64 post(qint64 authorId, qint64 roomId, const QString &text, qint64 createdUtcMillis)
    {
        const qint64 id = m_engine->textMessageEngine()->nextTextMessageId();
        m_engine->textMessageEngine()->createTextMessage(
                TextMessage(id, authorId, roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                            text, {}, createdUtcMillis, createdUtcMillis));
        return id;
    }

    // alice's next answer of the type, checked to have come in one frame
    // within the frame limit. Late events of earlier writes may come first.
    template<typename Answer>
    std::unique_ptr<Answer> answerInOneFrame()
    {
        // Reads at most 100 of alice's raw frames. An empty payload means nothing more came, and
        // the search ends. Frames of other types, such as events from earlier writes, are parsed
        // and skipped. The size check applies only to the frame that carries the answer.
        for (int frames = 0; frames < 100; ++frames) {
            const QByteArray payload = m_alice->nextFramePayload();
            if (payload.isEmpty())
                break;
            std::unique_ptr<NetworkMessage> message = NetworkMessage::createFromByteArray(payload);
            if (message && message->type() == Answer::messageType) {
                EXPECT_LE(payload.size(), DataFrame::defaultMaxDataLength);
                // The type id matched, so the released message is downcast to the answer's own
                // class, and the caller takes ownership.
                return std::unique_ptr<Answer>(static_cast<Answer *>(message.release()));
            }
        }
        // The failure is recorded and null is returned, so a caller's ASSERT_TRUE stops the test.
        ADD_FAILURE() << "no answer";
        return nullptr;
    }

    template<typename T>
    static const T *firstOf(const std::vector<std::unique_ptr<NetworkMessage>> &messages)
    {
        for (const std::unique_ptr<NetworkMessage> &message : messages) {
            if (message && message->type() == T::messageType)
                return static_cast<const T *>(message.get());
        }
        return nullptr;
    }

    // Keeps the iteration order of the set, so comparisons against a QList also check the order in
    // which the server returned the messages.
    static QList<qint64> idsOf(const TextMessageSet &textMessages)
    {
        QList<qint64> ids;
        for (const TextMessage &textMessage : textMessages)
            ids.append(textMessage.textMessageId());
        return ids;
    }

    qint64 m_rootId = 0;
    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_roomId = 0;
    std::unique_ptr<TestClient> m_root;
    std::unique_ptr<TestClient> m_alice;
};

// The third argument of the set request decides whether the password it carries is stored. With
// true, "first-secret" is kept; the second request, sent with false, changes the host but leaves
// that password in place. A read returns the options with a blank password and the admin DN
// intact, and alice, who is no administrator, gets an error event instead of a response.
TEST_F(AdministrationEndToEndTest, StoredSecretsAreNeverSentAndKeptUnlessChanged)
{
    const DirectoryServerOptions sent(false, HostPort("ldap.example", 636), true, "cn=admin",
                                      "first-secret", "dc=example", "uid", false, 3600000, {});
    m_root->send(SetDirectoryServerOptionsRequest(m_root->nextRequestId(), sent, true));
    ASSERT_TRUE(m_root->expectPassingOver<SetDirectoryServerOptionsResponse>());
    const DirectoryServerOptions other(false, HostPort("ldap2.example", 636), true, "cn=admin",
                                       "ignored", "dc=example", "uid", false, 3600000, {});
    m_root->send(SetDirectoryServerOptionsRequest(m_root->nextRequestId(), other, false));
    ASSERT_TRUE(m_root->expectPassingOver<SetDirectoryServerOptionsResponse>());
    EXPECT_EQ(m_engine->serverPropertyEngine()->directoryServerOptions().adminPassword(), "first-secret");
    EXPECT_EQ(m_engine->serverPropertyEngine()->directoryServerOptions().hostPort().host(), "ldap2.example");

    m_root->send(DirectoryServerOptionsRequest(m_root->nextRequestId()));
    const auto read = m_root->expectPassingOver<DirectoryServerOptionsResponse>();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->directoryServerOptions().adminPassword().isEmpty());
    EXPECT_EQ(read->directoryServerOptions().adminDn(), "cn=admin");

    // A refusal comes as a ServerErrorEvent, not as a DirectoryServerOptionsResponse with an
    // error.
    m_alice->send(DirectoryServerOptionsRequest(m_alice->nextRequestId()));
    EXPECT_TRUE(m_alice->expectPassingOver<ServerErrorEvent>());
}

// A secret that an administrator stored never comes back, in an answer or in
// the event of its change; writing back what was read keeps the stored one.
TEST_F(AdministrationEndToEndTest, SmtpAndTlsSecretsStayOnTheServer)
{
    engine::ServerPropertyEngine *properties = m_engine->serverPropertyEngine();
    // Collects everything root receives until silenceMs of quiet, so both the answer and any
    // change event are gathered; the answer itself is not inspected here.
    const auto sendAndCollect = [this](const NetworkMessage &request) {
        m_root->send(request);
        return m_root->messagesWithin(silenceMs);
    };

    const SmtpServerOptions smtp("smtp.example", 587, "mailer", "smtp-secret", "noreply@example",
                                 "Halvex", false, false);
    auto answers = sendAndCollect(SetSmtpServerOptionsRequest(m_root->nextRequestId(), smtp));
    const auto *smtpChanged = firstOf<SmtpServerOptionsChangedEvent>(answers);
    ASSERT_TRUE(smtpChanged);
    // The change event carries every field of the stored options except the password, which is
    // blanked.
    EXPECT_EQ(smtpChanged->smtpServerOptions(), smtp.withPassword(QString()));
    m_root->send(SmtpServerOptionsRequest(m_root->nextRequestId()));
    const auto smtpRead = m_root->expectPassingOver<SmtpServerOptionsResponse>();
    ASSERT_TRUE(smtpRead);
    EXPECT_EQ(smtpRead->smtpServerOptions(), smtp.withPassword(QString()));
    // The options just read carry an empty password. Sending them back unchanged must leave the
    // full options, "smtp-secret" included, exactly as first stored.
    sendAndCollect(SetSmtpServerOptionsRequest(m_root->nextRequestId(), smtpRead->smtpServerOptions()));
    EXPECT_EQ(properties->smtpServerOptions(), smtp);
    // A non-empty password does replace the stored one.
    sendAndCollect(SetSmtpServerOptionsRequest(m_root->nextRequestId(), smtp.withPassword("new")));
    EXPECT_EQ(properties->smtpServerOptions().password(), "new");

    // Unused, the certificate goes unchecked: the secrets alone are looked at.
    const ServerSslOptions tls(false, "certificate", "private-key", "key-password");
    // Here the third argument is true, so the key and its password are taken. Both secrets are
    // blanked in the event and in a read.
    answers = sendAndCollect(SetServerSslOptionsRequest(m_root->nextRequestId(), tls, true));
    const auto *tlsChanged = firstOf<ServerSslOptionsChangedEvent>(answers);
    ASSERT_TRUE(tlsChanged);
    EXPECT_EQ(tlsChanged->serverSslOptions(), tls.withSecrets(QString(), QString()));
    m_root->send(ServerSslOptionsRequest(m_root->nextRequestId()));
    const auto tlsRead = m_root->expectPassingOver<ServerSslOptionsResponse>();
    ASSERT_TRUE(tlsRead);
    EXPECT_EQ(tlsRead->serverSslOptions(), tls.withSecrets(QString(), QString()));
    // Sent with false, the blank secrets from the read do not overwrite the stored ones, and the
    // stored options stay equal to tls.
    sendAndCollect(SetServerSslOptionsRequest(m_root->nextRequestId(), tlsRead->serverSslOptions(), false));
    EXPECT_EQ(properties->serverSslOptions(), tls);
}

// One row of the parameterised TLS test. name becomes the test's suffix. errorStart is a prefix of
// the expected error text; an empty prefix matches any text, so such a row only checks that the
// request was refused.
struct TlsCase
{
    const char *name;
    ServerSslOptions options;
    bool isAccepted;
    QString errorStart;
};

class TlsOptionsTest : public AdministrationEndToEndTest, public testing::WithParamInterface<TlsCase>
{
};

TEST_P(TlsOptionsTest, ChecksTheCertificateOnlyWhenItIsUsed)
{
    // The third argument is true, so every row offers its secrets for storage.
    m_root->send(SetServerSslOptionsRequest(m_root->nextRequestId(), GetParam().options, true));
    const auto answer = m_root->expectPassingOver<SetServerSslOptionsResponse>();
    ASSERT_TRUE(answer);
    if (GetParam().isAccepted) {
        EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
        EXPECT_EQ(m_engine->serverPropertyEngine()->serverSslOptions(), GetParam().options);
    } else {
        EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::CommonError);
        EXPECT_TRUE(answer->error().errorText().startsWith(GetParam().errorStart))
                << qPrintable(answer->error().errorText());
        // A refused request stores nothing: the stored options differ from the ones offered.
        EXPECT_NE(m_engine->serverPropertyEngine()->serverSslOptions(), GetParam().options);
    }
}

// Only the first row has use switched off, and it is accepted with both certificate and key empty.
// The three rows with use switched on are refused: empty certificate, empty key, and a certificate
// that does not parse.
INSTANTIATE_TEST_SUITE_P(
        Options, TlsOptionsTest,
        testing::Values(TlsCase{"UnusedIsNotChecked", ServerSslOptions(false, "", "", "pw"), true, ""},
                        TlsCase{"EmptyCertificate", ServerSslOptions(true, "", "key", ""), false,
                                "SSL Certificate is empty"},
                        TlsCase{"EmptyKey", ServerSslOptions(true, "cert", "", ""), false,
                                "SSL Private Key is empty"},
                        // The TLS library's own words.
                        TlsCase{"NoCertificate", ServerSslOptions(true, "cert", "key", ""), false, ""}),
        [](const testing::TestParamInfo<TlsCase> &info) { return info.param.name; });

// Two forced changes in a row each yield a 32-character temporary password, and the two differ.
// bob's stored hash matches only the second, so each reset replaces the previous temporary
// password. bob stays active and not an admin, with the forced-change flag set. Once the directory
// server is switched on, a reset is refused with the given text and carries no password.
TEST_F(AdministrationEndToEndTest, ForcedPasswordChangeOpensTheAccountWithTheNewPasswordOnly)
{
    QString passwords[2];
    for (QString &password : passwords) {
        m_root->send(ForceUserToChangeItsPasswordRequest(m_root->nextRequestId(), m_bobId));
        const auto answer = m_root->expectPassingOver<ForceUserToChangeItsPasswordResponse>();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
        password = answer->newTemporaryPassword();
        EXPECT_EQ(password.size(), 32);
    }
    EXPECT_NE(passwords[0], passwords[1]);
    const User bob = m_engine->userEngine()->findUserByUserId(m_bobId);
    EXPECT_TRUE(bob.properties().isUserForcedToChangeItsPassword());
    EXPECT_TRUE(UserPassword::matchesPassword(passwords[1], bob.passwordHash()));
    EXPECT_EQ(bob.status(), UserStatus::Active);
    EXPECT_FALSE(bob.isAdmin());

    // Every field is copied from the current options except the first, which is set to true. The
    // change goes straight into the engine, with no client request and so no change event.
    DirectoryServerOptions directory = m_engine->serverPropertyEngine()->directoryServerOptions();
    m_engine->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, directory.hostPort(), directory.isSslEnabled(), directory.adminDn(),
            directory.adminPassword(), directory.baseDnForUserAuth(), directory.attrNameForUserAuth(),
            directory.isUserSyncEnabled(), directory.userSyncIntervalInMillis(), directory.fieldMapping()));
    m_root->send(ForceUserToChangeItsPasswordRequest(m_root->nextRequestId(), m_bobId));
    const auto refused = m_root->expectPassingOver<ForceUserToChangeItsPasswordResponse>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error().errorText(), "User password reset is not available when using Directory Server");
    EXPECT_TRUE(refused->newTemporaryPassword().isEmpty());
}

// alice's id is in the recipient list, yet the answer is CommonError and alice receives nothing
// within silenceMs.
TEST_F(AdministrationEndToEndTest, BroadcastThatReachesNobodyIsAFailure)
{
    m_root->send(BroadcastTextMessageRequest(m_root->nextRequestId(),
                                             TextMessageBroadcastRecipients({m_aliceId}, false, {}, false),
                                             TextMessageType::Regular, TextMarkupType::TextPlain,
                                             QStringLiteral("hello all"), QByteArray()));
    const auto answer = m_root->expectPassingOver<BroadcastTextMessageResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_TRUE(m_alice->expectSilence(silenceMs));
}

TEST_F(AdministrationEndToEndTest, TestPushGoesToEachDeviceSessionOfTheRequestedTarget)
{
    // The test keeps its own pointer to the recording sender so it can read what was recorded
    // after the server is given it.
    auto *sender = new RecordingPushNotificationSender;
    m_server->setPushNotificationSender(sender);
    auto phone = handshakenClient();
    ASSERT_TRUE(phone);
    // bob logs in from a handshaken client as an Android device with the token "device-token".
    // Across both test targets the recorder later holds exactly one notification, addressed to
    // that token.
    phone->send(LoginRequest(phone->nextRequestId(), QStringLiteral("bob"), QStringLiteral("b-secret"),
                             ClientType::Android, QStringLiteral("device-token"), true));
    ASSERT_TRUE(phone->expectPassingOver<LoginResponse>());

    // SenderOnly and then AllUsers each get a NoError answer. Together they produce the single
    // recorded notification, so the sender-only request recorded none for root.
    for (qint32 target : {qint32(TestPushNotificationRequest::SenderOnly),
                          qint32(TestPushNotificationRequest::AllUsers)}) {
        m_root->send(TestPushNotificationRequest(m_root->nextRequestId(), target));
        const auto answer = m_root->expectPassingOver<TestPushNotificationResponse>();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
    }
    ASSERT_EQ(sender->sent.size(), 1);
    EXPECT_EQ(sender->sent.first().deviceToken(), "device-token");
    EXPECT_EQ(sender->sent.first().title(), "Test Notification");
    // A test push refers to no message, so its message id is -1.
    EXPECT_EQ(sender->sent.first().textMessageId(), -1);
}

// The room already allows self-removal: setting it to true leaves lastModifiedUtcMillis as it was.
// Setting it to false changes the flag and leaves autoAddNewUsersToThisRoom false. An unknown room
// id, 999, brings an error event and no response.
TEST_F(AdministrationEndToEndTest, RoomSettingChangesOnlyWhenItDiffers)
{
    const qint64 before = m_engine->roomEngine()->findRoomByRoomId(m_roomId).lastModifiedUtcMillis();
    m_alice->send(SetCanUsersSelfRemoveFromRoomRequest(m_alice->nextRequestId(), m_roomId, true));
    ASSERT_TRUE(m_alice->expectPassingOver<SetCanUsersSelfRemoveFromRoomResponse>());
    EXPECT_EQ(m_engine->roomEngine()->findRoomByRoomId(m_roomId).lastModifiedUtcMillis(), before);

    m_alice->send(SetCanUsersSelfRemoveFromRoomRequest(m_alice->nextRequestId(), m_roomId, false));
    ASSERT_TRUE(m_alice->expectPassingOver<SetCanUsersSelfRemoveFromRoomResponse>());
    const Room changed = m_engine->roomEngine()->findRoomByRoomId(m_roomId);
    EXPECT_FALSE(changed.properties().canUserSelfRemoveFromThisRoom());
    EXPECT_FALSE(changed.properties().autoAddNewUsersToThisRoom());

    m_alice->send(SetCanUsersSelfRemoveFromRoomRequest(m_alice->nextRequestId(), 999, false));
    const auto missing = m_alice->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(missing);
}

TEST_F(AdministrationEndToEndTest, CloneKeepsTheMembersAndMakesTheRequesterModerator)
{
    // alice, who moderates Workshop, clones it as "Copy". The clone has that name, alice is its
    // moderator, and bob has a relation to it as well.
    m_alice->send(ClonePublicRoomRequest(m_alice->nextRequestId(), m_roomId, QStringLiteral("Copy")));
    const auto answer = m_alice->expectPassingOver<ClonePublicRoomResponse>();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
    const qint64 cloneId = answer->createdRoomId();
    EXPECT_EQ(m_engine->roomEngine()->findRoomByRoomId(cloneId).roomName(), "Copy");
    EXPECT_TRUE(m_engine->userToRoomRelationEngine()
                        ->findUserToRoomRelationByUserIdAndRoomId(m_aliceId, cloneId)
                        .properties()
                        .isModerator());
    EXPECT_FALSE(m_engine->userToRoomRelationEngine()
                         ->findUserToRoomRelationByUserIdAndRoomId(m_bobId, cloneId)
                         .isNull());

}

// No client can reach a room without members (cloning needs membership),
// but a handler made directly, as the Web API makes them, can.
TEST_F(AdministrationEndToEndTest, CloneOfARoomWithoutMembersIsRefused)
{
    // The room is created with alice alone, and her relation is then deleted, so the room has no
    // member left.
    const qint64 emptyRoomId = createRoom(QStringLiteral("Empty"), {m_aliceId});
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelation(m_aliceId, emptyRoomId);
    // The handler is built as it would be after root's login, with request id 1 and an empty third
    // argument, and process() is called on it directly.
    network_message_processor::RequestHandler *handler = m_processor->createAfterLoginRequestHandler(
            ClonePublicRoomRequest(1, emptyRoomId, QStringLiteral("Nothing")), m_rootId, QByteArray());
    ASSERT_TRUE(handler);
    std::unique_ptr<Response> answer;
    // Connected before process() so the response emitted during processing is caught; the lambda
    // takes ownership of it through the unique_ptr.
    QObject::connect(handler, &network_message_processor::RequestHandler::responseCreated,
                     [&](Response *response) { answer.reset(response); });
    const qint64 roomCount = m_engine->roomEngine()->allRooms().size();
    handler->process();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::CommonError);
    // A refused clone reports -1 as the created room id, and the room count shows that nothing was
    // created.
    EXPECT_EQ(static_cast<const ClonePublicRoomResponse &>(*answer).createdRoomId(), -1);
    EXPECT_EQ(m_engine->roomEngine()->allRooms().size(), roomCount);
}

// The same room is asked for twice. The answer lists it twice, once per requested entry, and root
// ends up with one relation to the room.
TEST_F(AdministrationEndToEndTest, AddToRoomsListsEveryRequestedRoom)
{
    m_root->send(AddUserToPublicRoomsRequest(m_root->nextRequestId(), m_rootId, {m_roomId, m_roomId}));
    const auto answer = m_root->expectPassingOver<AddUserToPublicRoomsResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->userAddedToRoomIds(), QList<qint64>({m_roomId, m_roomId}));
    EXPECT_FALSE(m_engine->userToRoomRelationEngine()
                         ->findUserToRoomRelationByUserIdAndRoomId(m_rootId, m_roomId)
                         .isNull());
}

// root is not a member of Workshop. Setting his personal permissions there fails with an error
// text that names his user id and the room id, in that order.
TEST_F(AdministrationEndToEndTest, PersonalRoomPermissionsOfANonMemberAreRefused)
{
    m_alice->send(SetPersonalRoomPermissionsRequest(m_alice->nextRequestId(), m_rootId, m_roomId, {}));
    const auto answer = m_alice->expectPassingOver<SetPersonalRoomPermissionsResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorText(),
              QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.")
                      .arg(m_rootId)
                      .arg(m_roomId));
}

// The import tells those who were there to resynchronise, announces no
// single change, and never logs a password.
TEST_F(AdministrationEndToEndTest, ImportCreatesAccountsQuietlyAndSkipsTakenNames)
{
    // Counts the server's signal for relation changes made without individual announcements; one
    // import must fire it exactly once.
    int silentChanges = 0;
    QObject::connect(m_server.get(), &halvex_server_core::HalvexServer::userToRoomRelationsChangedUnannounced,
                     [&] { ++silentChanges; });
    // Only the first Carol is new. " ALICE " is rejected, and with it the total of 4 users (root,
    // alice, bob, Carol) shows that names are compared after trimming and ignoring case. The
    // second Carol is a duplicate, the blank name is refused, and room 4711 does not exist. That
    // gives two "The user " lines, one "userName required" line and one "No such Room:" line in
    // the critical log.
    const QList<UserToImport> entries{
            UserToImport(QStringLiteral("Carol"), QStringLiteral("carols-secret-pw"), UserStatus::Active,
                         false, {}, {m_roomId}, {m_roomId, 4711}),
            UserToImport(QStringLiteral(" ALICE "), QStringLiteral("x"), UserStatus::Active, false, {}, {}, {}),
            UserToImport(QStringLiteral("Carol"), QStringLiteral("y"), UserStatus::Active, false, {}, {}, {}),
            UserToImport(QStringLiteral("  "), QStringLiteral("z"), UserStatus::Active, false, {}, {}, {})};
    m_root->send(ImportUsersRequest(m_root->nextRequestId(), entries));
    const auto answer = m_root->expectPassingOver<ImportUsersResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
    // alice was already connected, so she is told to resynchronise instead of receiving each
    // change.
    EXPECT_TRUE(m_alice->expectPassingOver<DataSyncRequiredEvent>());
    EXPECT_EQ(silentChanges, 1);

    const User carol = m_engine->userEngine()->findUserByUserName(QStringLiteral("Carol"));
    ASSERT_FALSE(carol.isNull());
    EXPECT_TRUE(UserPassword::matchesPassword(QStringLiteral("carols-secret-pw"), carol.passwordHash()));
    EXPECT_TRUE(m_engine->userToRoomRelationEngine()
                        ->findUserToRoomRelationByUserIdAndRoomId(carol.userId(), m_roomId)
                        .properties()
                        .isModerator());
    EXPECT_EQ(m_engine->userEngine()->allUsers().size(), 4);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("The user ")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("The userName required")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("No such Room:")), 1);
    // Every captured log line is searched for Carol's plain password.
    for (const auto &line : logs().lines())
        EXPECT_FALSE(line.text.contains(QStringLiteral("carols-secret-pw"))) << qPrintable(line.text);
}

// The order is read on alice's stream, not in time. The event that tells of
// the deletion cannot show it alone, as it trails any deletion by its quiet
// time; so a read goes right behind the clearing, in the same write, which
// the server takes together with it: its answer still finds the message.
TEST_F(AdministrationEndToEndTest, ClearingDeletesTheRangeAfterTheAnswerAndRefusesANullRange)
{
    // "old" lies at 1000 ms after the epoch, inside the clearing range 0–5000 ms; "recent" lies at
    // the current time, outside it. Both creation events are awaited so they cannot be mistaken
    // for later traffic.
    const qint64 old = post(m_aliceId, m_roomId, QStringLiteral("old"), 1000);
    const qint64 recent = post(m_aliceId, m_roomId, QStringLiteral("recent"), Clock::current().utcMillis());
    for (int posted = 0; posted < 2; ++posted)
        ASSERT_TRUE(m_alice->expect<TextMessageCreatedEvent>());
    // The two frames are concatenated into a single raw write. The clearing request comes first
    // and the read of both ids second.
    m_alice->sendRaw(TestClient::framed(ClearChatHistoryRequest(
                             m_alice->nextRequestId(), m_roomId,
                             ChatHistoryClearRange{ChatHistoryClearRange::noAge, TimeRange(0, 5000)}))
                     + TestClient::framed(TextMessagesRequest(m_alice->nextRequestId(), {old, recent})));
    const auto answer = m_alice->expect<ClearChatHistoryResponse>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->error().errorCode(), ResponseErrorCode::NoError);
    const auto readBehind = m_alice->expect<TextMessagesResponse>();
    ASSERT_TRUE(readBehind);
    // The read still returns both ids, "old" included, so the deletion happens after the answers
    // to the same write have been produced.
    EXPECT_EQ(idsOf(readBehind->textMessages()), QList<qint64>({old, recent}));
    // The data-sync event comes after both answers; by then "old" is gone from the engine and
    // "recent" remains.
    ASSERT_TRUE(m_alice->expect<DataSyncRequiredEvent>());
    EXPECT_TRUE(m_engine->textMessageEngine()->findTextMessageByTextMessageId(old).isNull());
    EXPECT_FALSE(m_engine->textMessageEngine()->findTextMessageByTextMessageId(recent).isNull());

    // An age the server's clock cannot go back by leaves no range.
    m_root->send(ClearChatHistoryRequest(m_root->nextRequestId(), m_roomId,
                                         ChatHistoryClearRange{std::numeric_limits<qint64>::min(), TimeRange()}));
    const auto refused = m_root->expectPassingOver<ClearChatHistoryResponse>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->error().errorCode(), ResponseErrorCode::CommonError);
}

TEST_F(AdministrationEndToEndTest, ChartIsNullOnlyForACurrentCopyAndPagesCutTheRoom)
{
    // An empty checksum gets the whole chart. Sending back that chart's checksum gets a null
    // chart, meaning the client's copy is current.
    m_alice->send(UsersToRoomsChartRequest(m_alice->nextRequestId(), QByteArray()));
    const auto whole = m_alice->expectPassingOver<UsersToRoomsChartResponse>();
    ASSERT_TRUE(whole);
    ASSERT_FALSE(whole->chart().isNull());
    m_alice->send(UsersToRoomsChartRequest(m_alice->nextRequestId(), whole->chart().checksum()));
    const auto current = m_alice->expectPassingOver<UsersToRoomsChartResponse>();
    ASSERT_TRUE(current);
    EXPECT_TRUE(current->chart().isNull());

    // The room holds only these ten messages, because the fixture posts none.
    for (int i = 0; i < 10; ++i)
        post(m_aliceId, m_roomId, QStringLiteral("message %1").arg(i), Clock::current().utcMillis());
    m_alice->messagesWithin(50);
    // With 4 per page the ten messages make 3 pages (4 + 4 + 2). With 0 per page the answer has 10
    // pages, one for each message.
    for (const auto &[perPage, pageCount] : {std::pair{4, 3}, std::pair{0, 10}}) {
        m_alice->send(TextMessagePagesRequest(m_alice->nextRequestId(), m_roomId, perPage));
        const auto pages = m_alice->expectPassingOver<TextMessagePagesResponse>();
        ASSERT_TRUE(pages);
        EXPECT_EQ(pages->textMessagePages().pages().size(), pageCount) << perPage;
    }
}

// However many the client asks for, one answer fits into one frame; the
// client takes the rest with its next request.
TEST_F(AdministrationEndToEndTest, MessageAnswersFitIntoOneFrame)
{
    // Thirty texts of 400 Ki characters each. The test requires that the first answer holds fewer
    // than all 30 messages, so one answer cannot carry them all within a frame.
    const QString bigText(400 * 1024, QLatin1Char('x'));
    QList<qint64> ids;
    for (int i = 0; i < 30; ++i)
        ids.append(post(m_aliceId, m_roomId, bigText, Clock::current().utcMillis()));
    m_alice->messagesWithin(50);

    // The first answer must be a prefix of the ids in posting order. Asking again from its last id
    // must return exactly the rest, so the two answers together equal ids in order.
    m_alice->send(LatestTextMessagesInRoomRequest(m_alice->nextRequestId(), m_roomId, 0, 100));
    const auto latest = answerInOneFrame<LatestTextMessagesInRoomResponse>();
    ASSERT_TRUE(latest);
    const QList<qint64> first = idsOf(latest->textMessages());
    ASSERT_FALSE(first.isEmpty());
    ASSERT_LT(first.size(), ids.size());
    EXPECT_EQ(first, ids.mid(0, first.size()));
    m_alice->send(LatestTextMessagesInRoomRequest(m_alice->nextRequestId(), m_roomId, first.last(), 100));
    const auto rest = m_alice->expectPassingOver<LatestTextMessagesInRoomResponse>();
    ASSERT_TRUE(rest);
    EXPECT_EQ(first + idsOf(rest->textMessages()), ids);

    // The same split for a request by ids: the first answer is a prefix of the requested list, and
    // asking for the ids after it returns the remainder.
    m_alice->send(TextMessagesRequest(m_alice->nextRequestId(), ids));
    const auto byIds = answerInOneFrame<TextMessagesResponse>();
    ASSERT_TRUE(byIds);
    const QList<qint64> firstByIds = idsOf(byIds->textMessages());
    ASSERT_FALSE(firstByIds.isEmpty());
    ASSERT_LT(firstByIds.size(), ids.size());
    EXPECT_EQ(firstByIds, ids.mid(0, firstByIds.size()));
    m_alice->send(TextMessagesRequest(m_alice->nextRequestId(), ids.mid(firstByIds.size())));
    const auto restByIds = m_alice->expectPassingOver<TextMessagesResponse>();
    ASSERT_TRUE(restByIds);
    EXPECT_EQ(firstByIds + idsOf(restByIds->textMessages()), ids);
}

} // namespace
