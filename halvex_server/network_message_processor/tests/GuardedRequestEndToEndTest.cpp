/*
 * End-to-end tests that send real requests through test clients and check which users the server
 * serves and which it refuses. They cover permission layers, administrator-only options and crash
 * reports, account role and status changes, video, screen and remote-control forwarding, and room
 * file and message queries. GuardedRequestEndToEndTest builds on the room-mates fixture by making
 * alice moderator of the room. It adds helpers that map user names to clients, extract a refusal's
 * text, check that an event type is absent, and drive the intercom video path. Parameterized and
 * typed suites run one test body over tables of cases, and CrashReportTest keeps the logger in
 * Qt's test locations for its whole suite.
 */
#include "RoomMatesFixture.h"

#include "ApplicationLogger.h"

#include "messages/attachments/AttachmentIdToLastModifiedRequest.h"
#include "messages/attachments/AttachmentIdToLastModifiedResponse.h"
#include "messages/attachments/AttachmentPagesRequest.h"
#include "messages/attachments/AttachmentPagesResponse.h"
#include "messages/attachments/AttachmentSummaryChecksumsRequest.h"
#include "messages/attachments/AttachmentSummaryChecksumsResponse.h"
#include "messages/calls/SetUserIntercomSummaryRequest.h"
#include "messages/calls/SetUserIntercomSummaryResponse.h"
#include "messages/calls/SvcVideoFrameEvent.h"
#include "messages/calls/SvcVideoFrameEventConfirmationCommand.h"
#include "messages/calls/TransmitSvcVideoFrameRequest.h"
#include "messages/calls/TransmitSvcVideoFrameResponse.h"
#include "messages/permissions/BasicGlobalPermissionsRequest.h"
#include "messages/permissions/BasicGlobalPermissionsResponse.h"
#include "messages/permissions/BasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/BasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/BasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/BasicPublicRoomPermissionsResponse.h"
#include "messages/permissions/SetBasicGlobalPermissionsRequest.h"
#include "messages/permissions/SetBasicGlobalPermissionsResponse.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsResponse.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsResponse.h"
#include "messages/permissions/SetPersonalGlobalPermissionsRequest.h"
#include "messages/permissions/SetPersonalGlobalPermissionsResponse.h"
#include "messages/permissions/SetPersonalRoomPermissionsRequest.h"
#include "messages/permissions/SetPersonalRoomPermissionsResponse.h"
#include "messages/permissions/SetSpecificRoomPermissionsRequest.h"
#include "messages/permissions/SetSpecificRoomPermissionsResponse.h"
#include "messages/screen_sharing/RemoteControlEnabledEvent.h"
#include "messages/screen_sharing/ScreenVideoFrameEvent.h"
#include "messages/screen_sharing/SendScreenVideoFrameRequest.h"
#include "messages/screen_sharing/SendScreenVideoFrameResponse.h"
#include "messages/screen_sharing/SetRemoteControlEnabledRequest.h"
#include "messages/screen_sharing/SetRemoteControlEnabledResponse.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/SetUserSelfRegistrationOptionsResponse.h"
#include "messages/self_registration/UserSelfRegistrationOptionsRequest.h"
#include "messages/self_registration/UserSelfRegistrationOptionsResponse.h"
#include "messages/server_administration/DeleteServerCrashReportsRequest.h"
#include "messages/server_administration/DeleteServerCrashReportsResponse.h"
#include "messages/server_administration/PushNotificationOptionsRequest.h"
#include "messages/server_administration/PushNotificationOptionsResponse.h"
#include "messages/server_administration/ServerCrashReportsRequest.h"
#include "messages/server_administration/ServerCrashReportsResponse.h"
#include "messages/server_administration/SetPushNotificationOptionsRequest.h"
#include "messages/server_administration/SetPushNotificationOptionsResponse.h"
#include "messages/server_administration/SetSmtpServerOptionsRequest.h"
#include "messages/server_administration/SetSmtpServerOptionsResponse.h"
#include "messages/server_administration/SmtpServerOptionsRequest.h"
#include "messages/server_administration/SmtpServerOptionsResponse.h"
#include "messages/text_messages/TextMessagesRequest.h"
#include "messages/text_messages/TextMessagesResponse.h"
#include "messages/users/SetUserAdminRoleRequest.h"
#include "messages/users/SetUserAdminRoleResponse.h"
#include "messages/users/SetUserStatusRequest.h"
#include "messages/users/SetUserStatusResponse.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/RoomEngine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "attachments/Attachment.h"
#include "intercom/SvcVideoFrame.h"
#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"
#include "rooms/Room.h"
#include "server_properties/PushNotificationOptions.h"
#include "server_properties/SmtpServerOptions.h"
#include "server_properties/UserSelfRegistrationOptions.h"
#include "text_messages/TextMessage.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include "entity_sets/EntityIdRange.h"
#include "framework/Response.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/sessions/UserIntercomSummariesRequest.h"
#include "messages/sessions/UserIntercomSummariesResponse.h"

#include "test_support/QtPrinters.h"

#include <QFile>
#include <QStandardPaths>

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;

namespace {

// alice moderates the room Workshop in these tests; bob is a plain member.
class GuardedRequestEndToEndTest : public RoomMatesFixture
{
protected:
    void SetUp() override
    {
        RoomMatesFixture::SetUp();
        UserToRoomRelationProperties moderator;
        moderator.setModerator(true);
        // Stores alice's relation to the room with the moderator flag directly through the engine.
        // No request or permission check is involved, so every test starts with her already
        // moderating.
        m_engine->userToRoomRelationEngine()->updateUserToRoomRelation(
                UserToRoomRelation(m_aliceId, m_roomId, moderator));
    }

    TestClient &clientOf(const QString &userName)
    {
        // Maps the user names used in the case tables to the fixture's clients.
        const QHash<QString, TestClient *> clients{{"alice", m_alice.get()},
                                                   {"bob", m_bob.get()},
                                                   {"carol", m_carol.get()},
                                                   {"root", m_root.get()}};
        return *clients.value(userName);
    }

    template<typename T>
    static int countOf(const std::vector<std::unique_ptr<NetworkMessage>> &messages)
    {
        // Counts the messages whose type equals T::messageType. For example, three messages of
        // which one is an SvcVideoFrameEvent give 1 for that type.
        int count = 0;
        for (const auto &message : messages)
            count += message->type() == T::messageType ? 1 : 0;
        return count;
    }

    template<typename T>
    static bool receivesNo(TestClient &client)
    {
        // Collects everything that arrives within silenceMs, so it also consumes unrelated
        // messages. It is true only if none of them is a T.
        return countOf<T>(client.messagesWithin(silenceMs)) == 0;
    }

    // The text of the refusal: the CommonError of the request's own
    // response type, or the ServerErrorEvent where it has none. Empty when
    // the request is answered without an error.
    template<typename Request, typename... Args>
    static QString refusalTo(TestClient &client, Args &&...args)
    {
        // The id is taken before sending so that the answer can be matched to this request.
        const int requestId = client.nextRequestId();
        client.send(Request(requestId, std::forward<Args>(args)...));
        const auto answer = client.expectAnswerTo(requestId);
        // No answer at all gives an empty string, the same as success. A test that expects a
        // non-empty refusal therefore also fails when nothing comes back.
        if (!answer)
            return QString();
        // A request type without its own error field is refused with a ServerErrorEvent, whose
        // explanation is the refusal text.
        if (answer->type() == NetworkMessageType(NetworkMessageType::ServerErrorEvent))
            return static_cast<const ServerErrorEvent &>(*answer).explanation();
        // Otherwise the answer is read as a Response. A ClientError code fails the test, only a
        // CommonError yields text, and any other code gives an empty string.
        const ResponseError error = static_cast<const Response &>(*answer).error();
        EXPECT_NE(error.errorCode(), ResponseErrorCode::ClientError);
        return error.errorCode() == ResponseErrorCode::CommonError ? error.errorText() : QString();
    }

    // What the users listen to, talk to, watch and stream to.
    void setIntercom(TestClient &client, const QList<qint64> &watchVideoInRoomIds,
                     const QList<qint64> &streamVideoToRoomIds)
    {
        // The two leading empty lists clear listening and talking; only the rooms to watch and to
        // stream to are set. The call must succeed.
        EXPECT_EQ(errorOf(ask<SetUserIntercomSummaryResponse, SetUserIntercomSummaryRequest>(
                                  client, QList<qint64>(), QList<qint64>(), watchVideoInRoomIds,
                                  streamVideoToRoomIds)
                                  .get()),
                  QString());
    }

    bool transmitFrame(TestClient &client, qint32 sequenceNumber)
    {
        const QSize size(64, 48);
        // One 64 by 48 layer holding the bytes "base layer". The second argument is true only for
        // sequence number 1.
        const SvcVideoFrame frame(sequenceNumber, sequenceNumber == 1,
                                  {SvcVideoFrameLayer(size, 1, QByteArray("base layer"))}, size);
        // True when an answer of the response type arrives. Its error is not looked at.
        return bool(ask<TransmitSvcVideoFrameResponse, TransmitSvcVideoFrameRequest>(client, frame));
    }
};

// Declared ahead because the functions in LayerCase take a LayerWriterTest before that class is
// defined.
class LayerWriterTest;

// One writer of a permission layer: who may write it, who may not, and the
// layer as stored.
struct LayerCase
{
    // Also becomes the suffix of the instantiated test's name, e.g. BasicGlobal.
    const char *name;
    // User name, for clientOf, of the one who may write the layer; the write must succeed.
    const char *writer;
    // User name of one who may not write the layer; the write must return an error and leave the
    // layer unchanged.
    const char *refused;
    // Sends the layer with every state denied; the answer's error, empty for
    // success.
    std::function<QString(LayerWriterTest &, TestClient &)> writeAllDenied;
    // Reads the layer from the engine as a string, so that the stored value can be compared before
    // and after a write.
    std::function<QString(LayerWriterTest &)> stored;
    // Chooses whether the expected stored value is the all-denied RoomPermissions or the
    // all-denied GlobalPermissions.
    bool isRoomLayer;
};

class LayerWriterTest : public GuardedRequestEndToEndTest, public testing::WithParamInterface<LayerCase>
{
public:
    // Public, like the accessors below, so that the case-table lambdas, which are not members, can
    // send requests and reach the fixture's engine and ids.
    template<typename Answer, typename Request, typename... Args>
    QString write(TestClient &client, Args &&...args)
    {
        return errorOf(ask<Answer, Request>(client, std::forward<Args>(args)...).get());
    }

    engine::Engine *engine() const { return m_engine; }
    qint64 bobId() const { return m_bobId; }
    qint64 roomId() const { return m_roomId; }
};

TEST_P(LayerWriterTest, OnlyTheEntitledWriterChangesTheLayer)
{
    const LayerCase &layer = GetParam();
    // Taken first so the refused write can be shown to leave the stored layer exactly as it was.
    const QString before = layer.stored(*this);
    EXPECT_FALSE(layer.writeAllDenied(*this, clientOf(layer.refused)).isEmpty());
    EXPECT_EQ(layer.stored(*this), before);

    // The entitled write must succeed and leave the layer all denied in the engine.
    EXPECT_EQ(layer.writeAllDenied(*this, clientOf(layer.writer)), QString());
    EXPECT_EQ(layer.stored(*this), layer.isRoomLayer ? RoomPermissions::allDenied().toString()
                                                     : GlobalPermissions::allDenied().toString());
}

// The last argument names each instantiation after LayerCase::name.
INSTANTIATE_TEST_SUITE_P(
        Layers, LayerWriterTest,
        testing::Values(
                LayerCase{"BasicGlobal", "root", "alice",
                          [](LayerWriterTest &test, TestClient &client) {
                              return test.write<SetBasicGlobalPermissionsResponse,
                                                SetBasicGlobalPermissionsRequest>(
                                      client, GlobalPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->serverPropertyEngine()->basicGlobalPermissions().toString();
                          },
                          false},
                LayerCase{"BasicPublicRoom", "root", "alice",
                          [](LayerWriterTest &test, TestClient &client) {
                              return test.write<SetBasicPublicRoomPermissionsResponse,
                                                SetBasicPublicRoomPermissionsRequest>(
                                      client, RoomPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->serverPropertyEngine()->basicPublicRoomPermissions().toString();
                          },
                          true},
                LayerCase{"BasicPrivateRoom", "root", "alice",
                          [](LayerWriterTest &test, TestClient &client) {
                              return test.write<SetBasicPrivateRoomPermissionsResponse,
                                                SetBasicPrivateRoomPermissionsRequest>(
                                      client, RoomPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->serverPropertyEngine()->basicPrivateRoomPermissions().toString();
                          },
                          true},
                LayerCase{"PersonalGlobal", "root", "alice",
                          [](LayerWriterTest &test, TestClient &client) {
                              // Targets bob's account, so the stored value is read from his user
                              // properties.
                              return test.write<SetPersonalGlobalPermissionsResponse,
                                                SetPersonalGlobalPermissionsRequest>(
                                      client, test.bobId(), GlobalPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->userEngine()->findUserByUserId(test.bobId())
                                      .properties().personalGlobalPermissions().toString();
                          },
                          false},
                LayerCase{"SpecificRoomByItsModerator", "alice", "bob",
                          [](LayerWriterTest &test, TestClient &client) {
                              return test.write<SetSpecificRoomPermissionsResponse,
                                                SetSpecificRoomPermissionsRequest>(
                                      client, test.roomId(), RoomPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->roomEngine()->findRoomByRoomId(test.roomId())
                                      .properties().specificRoomPermissions().toString();
                          },
                          true},
                // A member may not lift his own restrictions in the room.
                LayerCase{"PersonalRoomByTheRoomsModerator", "alice", "bob",
                          [](LayerWriterTest &test, TestClient &client) {
                              // Targets bob's relation to the room, with bob himself as the
                              // refused writer.
                              return test.write<SetPersonalRoomPermissionsResponse,
                                                SetPersonalRoomPermissionsRequest>(
                                      client, test.bobId(), test.roomId(), RoomPermissions::allDenied());
                          },
                          [](LayerWriterTest &test) {
                              return test.engine()->userToRoomRelationEngine()
                                      ->findUserToRoomRelationByUserIdAndRoomId(test.bobId(), test.roomId())
                                      .properties().personalRoomPermissions().toString();
                          },
                          true}),
        [](const testing::TestParamInfo<LayerCase> &info) { return info.param.name; });

// The basic layers are every user's to read, as their administrator wrote them.
TEST_F(GuardedRequestEndToEndTest, BasicLayersAreReadByEveryUser)
{
    const PermissionState granted = PermissionState::Granted;
    // Only the second state is Denied, so the written layer differs from both all granted and all
    // denied and cannot match either by chance.
    const GlobalPermissions global(granted, PermissionState(PermissionState::Denied), granted, granted,
                                   granted, granted, granted);
    EXPECT_EQ(errorOf(ask<SetBasicGlobalPermissionsResponse, SetBasicGlobalPermissionsRequest>(*m_root, global).get()),
              QString());
    EXPECT_EQ(errorOf(ask<SetBasicPublicRoomPermissionsResponse, SetBasicPublicRoomPermissionsRequest>(
                              *m_root, RoomPermissions::allDenied())
                              .get()),
              QString());
    EXPECT_EQ(errorOf(ask<SetBasicPrivateRoomPermissionsResponse, SetBasicPrivateRoomPermissionsRequest>(
                              *m_root, RoomPermissions::allGranted())
                              .get()),
              QString());

    // carol, who is in no room, reads all three layers and must get back exactly what root wrote.
    const auto readGlobal = ask<BasicGlobalPermissionsResponse, BasicGlobalPermissionsRequest>(*m_carol);
    const auto readPublic = ask<BasicPublicRoomPermissionsResponse, BasicPublicRoomPermissionsRequest>(*m_carol);
    const auto readPrivate = ask<BasicPrivateRoomPermissionsResponse, BasicPrivateRoomPermissionsRequest>(*m_carol);
    ASSERT_TRUE(readGlobal && readPublic && readPrivate);
    EXPECT_EQ(readGlobal->basicGlobalPermissions().toString(), global.toString());
    EXPECT_EQ(readPublic->basicPublicRoomPermissions().toString(), RoomPermissions::allDenied().toString());
    EXPECT_EQ(readPrivate->basicPrivateRoomPermissions().toString(), RoomPermissions::allGranted().toString());
}


// One kind of server option: its four messages, a value other than the
// default, and where it is stored and answered.
struct SelfRegistrationOptionKind
{
    using Reader = UserSelfRegistrationOptionsRequest;
    using ReaderAnswer = UserSelfRegistrationOptionsResponse;
    using Writer = SetUserSelfRegistrationOptionsRequest;
    using WriterAnswer = SetUserSelfRegistrationOptionsResponse;
    // Must differ from the stored starting value; the typed test asserts this before writing it.
    static UserSelfRegistrationOptions changed() { return UserSelfRegistrationOptions(true, true); }
    static UserSelfRegistrationOptions stored(engine::Engine *engine)
    {
        return engine->serverPropertyEngine()->userSelfRegistrationOptions();
    }
    static UserSelfRegistrationOptions answered(const ReaderAnswer &answer)
    {
        return answer.userSelfRegistrationOptions();
    }
};

struct PushNotificationOptionKind
{
    using Reader = PushNotificationOptionsRequest;
    using ReaderAnswer = PushNotificationOptionsResponse;
    using Writer = SetPushNotificationOptionsRequest;
    using WriterAnswer = SetPushNotificationOptionsResponse;
    // Push notifications disabled; the typed test asserts that the starting value differs from
    // this.
    static PushNotificationOptions changed() { return PushNotificationOptions(false); }
    static PushNotificationOptions stored(engine::Engine *engine)
    {
        return engine->serverPropertyEngine()->pushNotificationOptions();
    }
    static PushNotificationOptions answered(const ReaderAnswer &answer)
    {
        return answer.pushNotificationOptions();
    }
};

// Without a password: what is stored is then also what is answered.
struct SmtpOptionKind
{
    using Reader = SmtpServerOptionsRequest;
    using ReaderAnswer = SmtpServerOptionsResponse;
    using Writer = SetSmtpServerOptionsRequest;
    using WriterAnswer = SetSmtpServerOptionsResponse;
    static SmtpServerOptions changed()
    {
        // The empty fourth argument is the password the comment above refers to.
        return SmtpServerOptions(QStringLiteral("mail.example.com"), 2525, QStringLiteral("mailer"),
                                 QString(), QStringLiteral("halvex@example.com"),
                                 QStringLiteral("Halvex"), true, false);
    }
    static SmtpServerOptions stored(engine::Engine *engine)
    {
        return engine->serverPropertyEngine()->smtpServerOptions();
    }
    static SmtpServerOptions answered(const ReaderAnswer &answer) { return answer.smtpServerOptions(); }
};

// Empty on purpose: TYPED_TEST_SUITE below runs the one test body once for each kind in
// OptionKinds.
template<typename Kind>
class OptionRequestTest : public GuardedRequestEndToEndTest
{
};

using OptionKinds = testing::Types<SelfRegistrationOptionKind, PushNotificationOptionKind, SmtpOptionKind>;
TYPED_TEST_SUITE(OptionRequestTest, OptionKinds);

// A moderator is no administrator: he neither reads nor writes the options.
TYPED_TEST(OptionRequestTest, AdministratorsReadAndWriteOthersAreRefused)
{
    using Kind = TypeParam;
    // this-> is required because the base class depends on the template parameter, so its members
    // are not found by plain lookup.
    engine::Engine *engine = this->m_engine;
    const auto before = Kind::stored(engine);
    // The later write is only observable if the changed value differs from the starting one.
    ASSERT_FALSE(before == Kind::changed());

    const QString adminRightsRequired = QStringLiteral("Permission denied: Admin rights required.");
    // The template keyword is needed because refusalTo is a member template called through a
    // dependent this. alice's refused write must leave the stored value unchanged, and her read is
    // refused with the same text.
    EXPECT_EQ(this->template refusalTo<typename Kind::Writer>(*this->m_alice, Kind::changed()),
              adminRightsRequired);
    EXPECT_TRUE(Kind::stored(engine) == before);
    EXPECT_EQ(this->template refusalTo<typename Kind::Reader>(*this->m_alice), adminRightsRequired);

    // root's write must succeed and be stored, and a fresh read must answer the same value. For
    // SMTP this holds because the changed value has no password.
    const auto write = this->template ask<typename Kind::WriterAnswer, typename Kind::Writer>(
            *this->m_root, Kind::changed());
    EXPECT_EQ(errorOf(write.get()), QString());
    EXPECT_TRUE(Kind::stored(engine) == Kind::changed());
    const auto read = this->template ask<typename Kind::ReaderAnswer, typename Kind::Reader>(*this->m_root);
    ASSERT_TRUE(read);
    EXPECT_EQ(errorOf(read.get()), QString());
    EXPECT_TRUE(Kind::answered(*read) == Kind::changed());
}

// The crash reports of the test process's own data folder, away from any
// real one; written here as the crash handler writes them.
class CrashReportTest : public GuardedRequestEndToEndTest
{
protected:
    // Turns on Qt's test mode so the logger's crash report folder lies under the test locations,
    // then removes any reports left there by earlier runs.
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true);
        ApplicationLogger::instance()->deleteCrashReports();
    }

    // Removes the reports again, puts back Qt's default message handler and leaves test mode, so
    // later suites are not affected.
    static void TearDownTestSuite()
    {
        ApplicationLogger::instance()->deleteCrashReports();
        // The logger took over Qt's message handler when it was made.
        qInstallMessageHandler(nullptr);
        QStandardPaths::setTestModeEnabled(false);
    }

    static QString writeReport(const QByteArray &text)
    {
        // Uses the logger's own folder and file name scheme, so the server's crash report request
        // finds this file as one of its reports.
        const QString path = ApplicationLogger::instance()->crashReportsDir().filePath(
                ApplicationLogger::instance()->newCrashReportFileName());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The QFile closes, and so flushes, when it goes out of scope at return, before the test
        // sends any request.
        file.write(text);
        return path;
    }
};

TEST_F(CrashReportTest, AdministratorsReadAndDeleteTheReportsOthersAreRefused)
{
    const QString path = writeReport("stack of the crash");

    const QString adminRightsRequired = QStringLiteral("Permission denied: Admin rights required.");
    EXPECT_EQ(refusalTo<ServerCrashReportsRequest>(*m_alice, 10), adminRightsRequired);
    EXPECT_EQ(refusalTo<DeleteServerCrashReportsRequest>(*m_alice), adminRightsRequired);
    // The refused delete must leave the report file in place.
    EXPECT_TRUE(QFile::exists(path));

    const auto read = ask<ServerCrashReportsResponse, ServerCrashReportsRequest>(*m_root, 10);
    ASSERT_TRUE(read);
    // Each report is answered as "File: ", its path, two CRLFs and then its content; the one
    // report written here gives one entry.
    EXPECT_EQ(read->crashReports(),
              QStringList{QStringLiteral("File: ") + path + QStringLiteral("\r\n\r\nstack of the crash")});
    // After root's delete the file is gone from disk and a new read returns no reports.
    EXPECT_EQ(errorOf(ask<DeleteServerCrashReportsResponse, DeleteServerCrashReportsRequest>(*m_root).get()),
              QString());
    EXPECT_FALSE(QFile::exists(path));
    const auto readAfter = ask<ServerCrashReportsResponse, ServerCrashReportsRequest>(*m_root, 10);
    ASSERT_TRUE(readAfter);
    EXPECT_TRUE(readAfter->crashReports().isEmpty());
}

// Who may change another account's role and status, and what is stored.
struct AccountChangeCase
{
    const char *name;
    const char *requester;
    bool isAdminRole; // else the status
    // Both the error being empty and the stored change must match this value.
    bool isAllowed;
};

class AccountChangeTest : public GuardedRequestEndToEndTest,
                          public testing::WithParamInterface<AccountChangeCase>
{
};

TEST_P(AccountChangeTest, OnlyAnAdministratorChangesAnotherAccount)
{
    const AccountChangeCase &change = GetParam();
    TestClient &client = clientOf(change.requester);
    // bob is always the target: either he is given the admin role or he is suspended.
    const QString error = change.isAdminRole
            ? errorOf(ask<SetUserAdminRoleResponse, SetUserAdminRoleRequest>(client, m_bobId, true).get())
            : errorOf(ask<SetUserStatusResponse, SetUserStatusRequest>(client, m_bobId,
                                                                      UserStatus(UserStatus::Suspended))
                              .get());
    // On a mismatch the error text is printed with the failure.
    EXPECT_EQ(error.isEmpty(), change.isAllowed) << qPrintable(error);
    const User bob = m_engine->userEngine()->findUserByUserId(m_bobId);
    // Read back from the engine, so a refused request must also have left bob's account as it was.
    const bool isChanged = change.isAdminRole ? bob.isAdmin() : bob.status() == UserStatus::Suspended;
    EXPECT_EQ(isChanged, change.isAllowed);
}

INSTANTIATE_TEST_SUITE_P(
        Changes, AccountChangeTest,
        testing::Values(AccountChangeCase{"AdministratorGrantsTheRole", "root", true, true},
                        AccountChangeCase{"ModeratorGrantsTheRole", "alice", true, false},
                        AccountChangeCase{"UserGrantsHimselfTheRole", "bob", true, false},
                        AccountChangeCase{"AdministratorSuspends", "root", false, true},
                        AccountChangeCase{"ModeratorSuspends", "alice", false, false},
                        AccountChangeCase{"OutsiderSuspends", "carol", false, false}),
        [](const testing::TestParamInfo<AccountChangeCase> &info) { return info.param.name; });


// alice streams her camera to the room, bob watches it there; carol is in no
// room and alice has no echo.
TEST_F(GuardedRequestEndToEndTest, SvcFramesReachOnlyTheWatchersOfTheSendersRooms)
{
    // carol also asks to watch the room. She is not a member, so no frame may reach her.
    setIntercom(*m_alice, {}, {m_roomId});
    setIntercom(*m_bob, {m_roomId}, {});
    setIntercom(*m_carol, {m_roomId}, {});
    ASSERT_TRUE(transmitFrame(*m_alice, 1));
    const auto event = m_bob->expectPassingOver<SvcVideoFrameEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->senderUserId(), m_aliceId);
    ASSERT_EQ(event->svcVideoFrame().layers().size(), 1);
    EXPECT_EQ(event->svcVideoFrame().layers().front().data(), QByteArray("base layer"));
    // A sender gets no copy of her own frame.
    EXPECT_TRUE(receivesNo<SvcVideoFrameEvent>(*m_alice));
    EXPECT_TRUE(receivesNo<SvcVideoFrameEvent>(*m_carol));

    // Once bob watches no room, the next frame is not delivered to him.
    setIntercom(*m_bob, {}, {});
    ASSERT_TRUE(transmitFrame(*m_alice, 2));
    EXPECT_TRUE(receivesNo<SvcVideoFrameEvent>(*m_bob));
}

// A watcher who confirms nothing stops receiving at 40 frames in flight; his
// confirmations let the frames through again.
TEST_F(GuardedRequestEndToEndTest, ConfirmationsOfAWatcherReopenHisStream)
{
    setIntercom(*m_alice, {}, {m_roomId});
    setIntercom(*m_bob, {m_roomId}, {});
    // 41 frames are sent, but only 40 reach bob, because he has confirmed none of them.
    for (qint32 sequenceNumber = 1; sequenceNumber <= 41; ++sequenceNumber)
        ASSERT_TRUE(transmitFrame(*m_alice, sequenceNumber));
    QList<qint64> eventIds;
    for (const auto &message : m_bob->messagesWithin(silenceMs)) {
        if (message->type() == SvcVideoFrameEvent::messageType)
            eventIds.append(static_cast<const SvcVideoFrameEvent &>(*message).svcVideoFrameEventId());
    }
    ASSERT_EQ(eventIds.size(), 40);

    // Confirms each received event by its id.
    for (qint64 eventId : eventIds)
        m_bob->send(SvcVideoFrameEventConfirmationCommand(eventId, 0));
    // Answered after the confirmations, which come first on bob's connection.
    ASSERT_TRUE((ask<UserIntercomSummariesResponse, UserIntercomSummariesRequest>(*m_bob)));
    // After the confirmations, a new frame reaches bob again.
    ASSERT_TRUE(transmitFrame(*m_alice, 42));
    EXPECT_TRUE(m_bob->expectPassingOver<SvcVideoFrameEvent>());
}

TEST_F(GuardedRequestEndToEndTest, ScreenFramesReachTheRoomFromItsMembersOnly)
{
    // bob, a member, sends a screen frame to the room. alice receives it with the room, bob as
    // publisher and the same bytes, and bob gets no copy of his own frame.
    EXPECT_EQ(errorOf(ask<SendScreenVideoFrameResponse, SendScreenVideoFrameRequest>(
                              *m_bob, m_roomId, QByteArray("screen 1"))
                              .get()),
              QString());
    const auto event = m_alice->expectPassingOver<ScreenVideoFrameEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->roomId(), m_roomId);
    EXPECT_EQ(event->screenPublisherUserId(), m_bobId);
    EXPECT_EQ(event->screenVideoFrameData(), QByteArray("screen 1"));
    EXPECT_TRUE(receivesNo<ScreenVideoFrameEvent>(*m_bob));

    // carol, who is not in the room, is refused, and nothing reaches alice.
    EXPECT_FALSE(refusalTo<SendScreenVideoFrameRequest>(*m_carol, m_roomId, QByteArray("screen 2")).isEmpty());
    EXPECT_TRUE(receivesNo<ScreenVideoFrameEvent>(*m_alice));
}

TEST_F(GuardedRequestEndToEndTest, RemoteControlIsHandedOutInTheRoomByItsMembersOnly)
{
    // bob, a member, enables remote control for alice in the room; alice is told who allowed it,
    // in which room and for whom.
    EXPECT_EQ(errorOf(ask<SetRemoteControlEnabledResponse, SetRemoteControlEnabledRequest>(
                              *m_bob, m_roomId, QList<qint64>{m_aliceId})
                              .get()),
              QString());
    const auto event = m_alice->expectPassingOver<RemoteControlEnabledEvent>();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->allowerUserId(), m_bobId);
    EXPECT_EQ(event->roomId(), m_roomId);
    EXPECT_EQ(event->enabledUserIds(), QList<qint64>{m_aliceId});

    // carol's attempt is refused, and alice receives no event from it.
    EXPECT_FALSE(refusalTo<SetRemoteControlEnabledRequest>(*m_carol, m_roomId, QList<qint64>{m_aliceId}).isEmpty());
    EXPECT_TRUE(receivesNo<RemoteControlEnabledEvent>(*m_alice));
}

// A room's files and messages, their pages, ids and times, are answered to
// its members; an outsider learns nothing of them.
TEST_F(GuardedRequestEndToEndTest, RoomFileAndMessageQueriesAnswerMembersOnly)
{
    // The message is posted as alice, and the attachment is created directly in the engine on that
    // message.
    const qint64 textMessageId = postAs(m_aliceId, m_roomId, QStringLiteral("files"));
    const qint64 attachmentId = m_engine->attachmentEngine()
                                        ->createNewAttachment(textMessageId, QStringLiteral("a.bin"), 10)
                                        .attachmentId();

    // bob's checksum map must hold exactly this room, with the same checksum as the room's one
    // attachment page.
    const auto checksums
            = ask<AttachmentSummaryChecksumsResponse, AttachmentSummaryChecksumsRequest>(*m_bob, 10);
    const auto pages = ask<AttachmentPagesResponse, AttachmentPagesRequest>(*m_bob, m_roomId, 10);
    ASSERT_TRUE(checksums && pages);
    EXPECT_EQ(checksums->roomIdToChecksumMap().keys(), QList<qint64>{m_roomId});
    EXPECT_EQ(errorOf(pages.get()), QString());
    ASSERT_EQ(pages->attachmentPages().pages().size(), 1);
    EXPECT_EQ(checksums->roomIdToChecksumMap().value(m_roomId), pages->attachmentPages().checksum());
    // The id range is wide enough to include the new attachment, which must be the only one
    // returned.
    const auto times = ask<AttachmentIdToLastModifiedResponse, AttachmentIdToLastModifiedRequest>(
            *m_bob, m_roomId, EntityIdRange(1, 1000000));
    ASSERT_TRUE(times);
    EXPECT_EQ(times->attachmentIdToLastModifiedMap().entityIdToLastModifiedUtcMillis.keys(),
              QList<qint64>{attachmentId});
    const auto texts = ask<TextMessagesResponse, TextMessagesRequest>(*m_bob, QList<qint64>{textMessageId});
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->textMessages().size(), 1);
    EXPECT_EQ(texts->textMessages().begin()->textMessageId(), textMessageId);

    // For carol the checksum and text queries are answered but empty, while the page and time
    // queries for the room are refused with an error.
    const auto outsidersChecksums
            = ask<AttachmentSummaryChecksumsResponse, AttachmentSummaryChecksumsRequest>(*m_carol, 10);
    ASSERT_TRUE(outsidersChecksums);
    EXPECT_TRUE(outsidersChecksums->roomIdToChecksumMap().isEmpty());
    EXPECT_FALSE(refusalTo<AttachmentPagesRequest>(*m_carol, m_roomId, 10).isEmpty());
    EXPECT_FALSE(
            refusalTo<AttachmentIdToLastModifiedRequest>(*m_carol, m_roomId, EntityIdRange(1, 1000000))
                    .isEmpty());
    const auto outsidersTexts
            = ask<TextMessagesResponse, TextMessagesRequest>(*m_carol, QList<qint64>{textMessageId});
    ASSERT_TRUE(outsidersTexts);
    EXPECT_TRUE(outsidersTexts->textMessages().isEmpty());
}

} // namespace
