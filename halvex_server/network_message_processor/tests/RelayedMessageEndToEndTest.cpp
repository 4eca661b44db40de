#include "ProcessorFixture.h"

#include "HalvexServer.h"
#include "RemoteControlAccessKeeper.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include "messages/attachments/AttachmentChecksumCalculationProgressBroadcast.h"
#include "messages/calls/CameraSnapshotBroadcast.h"
#include "messages/calls/ScreenSharingFinishedEvent.h"
#include "messages/connection/ServerErrorEvent.h"
#include "messages/presence/TypingStateBroadcast.h"
#include "messages/screen_sharing/NotifyScreenSharingFinishedCommand.h"
#include "messages/screen_sharing/RemoteUserInputEvent.h"

#include "engine/AttachmentEngine.h"
#include "engine/Engine.h"
#include "engine/TextMessageEngine.h"

#include "attachments/Attachment.h"
#include "text_messages/TextMessageProperties.h"

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;

namespace {

// alice and bob share a room; alice is logged in twice; carol shares nothing.
class RelayedMessageEndToEndTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        m_aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_carolId = createUser(QStringLiteral("carol"), QStringLiteral("c-secret"));
        m_roomId = createRoom(QStringLiteral("Workshop"), {m_aliceId, m_bobId});
        settleDataSync();
        m_alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_aliceElsewhere = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
        m_bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
        m_carol = loggedInClient(QStringLiteral("carol"), QStringLiteral("c-secret"));
        ASSERT_TRUE(m_alice && m_aliceElsewhere && m_bob && m_carol);
        settleDataSync();
        for (TestClient *client : clients())
            client->messagesWithin(50);
    }

    void TearDown() override
    {
        m_alice.reset();
        m_aliceElsewhere.reset();
        m_bob.reset();
        m_carol.reset();
        ProcessorFixture::TearDown();
    }

    qint64 attachmentInTheRoom()
    {
        const qint64 textMessageId = m_engine->textMessageEngine()->createNewTextMessage(
            m_aliceId, m_roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
            QStringLiteral("file"), TextMessageProperties());
        const qint64 attachmentId = m_engine->attachmentEngine()
                                        ->createNewAttachment(textMessageId, "a.bin", 10)
                                        .attachmentId();
        for (TestClient *client : clients())
            client->messagesWithin(100);
        return attachmentId;
    }

    QList<TestClient *> clients() const
    {
        return {m_alice.get(), m_aliceElsewhere.get(), m_bob.get(), m_carol.get()};
    }

    qint64 m_aliceId = 0;
    qint64 m_bobId = 0;
    qint64 m_carolId = 0;
    qint64 m_roomId = 0;
    std::unique_ptr<TestClient> m_alice;
    std::unique_ptr<TestClient> m_aliceElsewhere;
    std::unique_ptr<TestClient> m_bob;
    std::unique_ptr<TestClient> m_carol;
};

// The room's other sessions, the sender's other session included, learn who
// types: the sender's own user, whatever id the client put in.
TEST_F(RelayedMessageEndToEndTest, TypingReachesTheRoomsOtherSessionsInTheSendersName)
{
    m_alice->send(TypingStateBroadcast(m_carolId, m_roomId, true, qint64(-1)));
    for (TestClient *receiver : {m_aliceElsewhere.get(), m_bob.get()}) {
        const auto typing = receiver->expectPassingOver<TypingStateBroadcast>();
        ASSERT_TRUE(typing);
        EXPECT_EQ(typing->userId(), m_aliceId);
        EXPECT_EQ(typing->roomId(), m_roomId);
        EXPECT_TRUE(typing->isTyping());
    }
    EXPECT_TRUE(m_alice->expectSilence(silenceMs));
    EXPECT_TRUE(m_carol->expectSilence(silenceMs));
}

TEST_F(RelayedMessageEndToEndTest, CameraSnapshotReachesRoomMatesButNotInAnotherUsersName)
{
    m_alice->send(CameraSnapshotBroadcast(m_aliceId, QByteArray("jpeg")));
    const auto snapshot = m_bob->expectPassingOver<CameraSnapshotBroadcast>();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->cameraSnapshotImageData(), "jpeg");
    EXPECT_TRUE(m_carol->expectSilence(silenceMs));

    m_carol->send(CameraSnapshotBroadcast(m_bobId, QByteArray("fake")));
    const auto error = m_carol->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->explanation(), "session->userId() != broadcast.userId()");
    EXPECT_TRUE(m_bob->expectSilence(silenceMs));
}

// Input goes only from the user who was granted control to the sessions of
// the user who granted it in that room.
TEST_F(RelayedMessageEndToEndTest, RemoteInputGoesOnlyFromTheGrantedControllerToTheGranter)
{
    const QList<halvex_server_core::UserSession *> bobsSessions
            = m_server->userSessionPool()->userSessionsByUserId(m_bobId);
    ASSERT_EQ(bobsSessions.size(), 1);
    bobsSessions.first()->remoteControlAccessKeeper()->setRemoteControlEnabled(m_roomId, {m_aliceId});
    for (TestClient *client : clients())
        client->messagesWithin(100);

    m_alice->send(RemoteUserInputEvent(m_roomId, m_aliceId, m_bobId, QByteArray("click")));
    const auto input = m_bob->expectPassingOver<RemoteUserInputEvent>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->eventData(), "click");

    // carol names alice, who holds the grant, as the sender.
    m_carol->send(RemoteUserInputEvent(m_roomId, m_aliceId, m_bobId, QByteArray("steal")));
    const auto error = m_carol->expectPassingOver<ServerErrorEvent>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(m_bob->expectSilence(silenceMs));

    // The grant holds in its room only.
    m_alice->send(RemoteUserInputEvent(m_roomId + 1, m_aliceId, m_bobId, QByteArray("elsewhere")));
    EXPECT_TRUE(m_bob->expectSilence(silenceMs));
}

TEST_F(RelayedMessageEndToEndTest, ScreenSharingEndIsToldToTheRoomWithoutEchoToTheSender)
{
    m_alice->send(NotifyScreenSharingFinishedCommand(m_roomId));
    for (TestClient *receiver : {m_aliceElsewhere.get(), m_bob.get()}) {
        const auto finished = receiver->expectPassingOver<ScreenSharingFinishedEvent>();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->roomId(), m_roomId);
        EXPECT_EQ(finished->screenPublisherUserId(), m_aliceId);
    }
    EXPECT_TRUE(m_alice->expectSilence(silenceMs));
}

TEST_F(RelayedMessageEndToEndTest, ChecksumProgressReachesTheFilesRoom)
{
    const qint64 attachmentId = attachmentInTheRoom();
    m_alice->send(AttachmentChecksumCalculationProgressBroadcast(attachmentId, 40));
    for (TestClient *receiver : {m_alice.get(), m_aliceElsewhere.get(), m_bob.get()}) {
        const auto progress = receiver->expectPassingOver<AttachmentChecksumCalculationProgressBroadcast>();
        ASSERT_TRUE(progress);
        EXPECT_EQ(progress->attachmentId(), attachmentId);
    }
    EXPECT_TRUE(m_carol->expectSilence(silenceMs));
}

// What a relay tells a room comes from its members only: an outsider (or
// anyone, for a file that does not exist) is refused, and the room hears
// nothing.
TEST_F(RelayedMessageEndToEndTest, RoomRelaysFromOutsidersAreDenied)
{
    const qint64 attachmentId = attachmentInTheRoom();
    struct Case
    {
        const char *label;
        TestClient *sender;
        std::function<void(TestClient &)> send;
    };
    const QList<Case> cases = {
        {"typing", m_carol.get(),
         [this](TestClient &c) { c.send(TypingStateBroadcast(m_carolId, m_roomId, true, qint64(-1))); }},
        {"screen sharing finished", m_carol.get(),
         [this](TestClient &c) { c.send(NotifyScreenSharingFinishedCommand(m_roomId)); }},
        {"checksum progress", m_carol.get(),
         [=](TestClient &c) { c.send(AttachmentChecksumCalculationProgressBroadcast(attachmentId, 40)); }},
        {"checksum progress of no file", m_alice.get(),
         [](TestClient &c) { c.send(AttachmentChecksumCalculationProgressBroadcast(4711, 100)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.send(*c.sender);
        const auto error = c.sender->expectPassingOver<ServerErrorEvent>();
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->explanation().startsWith("Permission denied"))
            << qPrintable(error->explanation());
        EXPECT_TRUE(m_bob->expectSilence(silenceMs));
    }
}

} // namespace
