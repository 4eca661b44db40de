#include "ProcessorFixture.h"

#include "messages/presence/PresenceStatusChangedEvent.h"
#include "messages/sessions/UserSessionCreatedEvent.h"

#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;
using persistent_data_entities::PresenceStatus;

namespace {

// What a real login sets going in the server core: the user's presence for
// those who share a room with him and his session for his own devices.
class LoginAnnouncementEndToEndTest : public ProcessorFixture
{
};

TEST_F(LoginAnnouncementEndToEndTest, PresenceAndSessionListingFollowALogin)
{
    const qint64 aliceId = createUser(QStringLiteral("alice"), QStringLiteral("a-secret"));
    const qint64 bobId = createUser(QStringLiteral("bob"), QStringLiteral("b-secret"));
    createRoom(QStringLiteral("Workshop"), {aliceId, bobId});
    settleDataSync();
    auto bob = loggedInClient(QStringLiteral("bob"), QStringLiteral("b-secret"));
    ASSERT_TRUE(bob);
    bob->messagesWithin(200);

    auto alice = loggedInClient(QStringLiteral("alice"), QStringLiteral("a-secret"));
    ASSERT_TRUE(alice);
    const auto presence = bob->expectPassingOver<PresenceStatusChangedEvent>();
    ASSERT_TRUE(presence);
    EXPECT_EQ(presence->presenceStatuses().value(aliceId), PresenceStatus::Available);

    // The UDP key came right after the login (the fixture checks it); the
    // session listing of the user's own devices follows.
    const auto created = alice->expectPassingOver<UserSessionCreatedEvent>();
    ASSERT_TRUE(created);
    const QList<halvex_server_core::UserSession *> sessions
            = m_server->userSessionPool()->userSessionsByUserId(aliceId);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(created->userSessionInfo().userSessionIdHash(), sessions.first()->userSessionIdHash());

    // The desktop application closes: the others see the user go.
    alice->disconnectFromServer();
    const auto offline = bob->expectPassingOver<PresenceStatusChangedEvent>();
    ASSERT_TRUE(offline);
    const PresenceStatus status = offline->presenceStatuses().value(aliceId);
    EXPECT_EQ(status, PresenceStatus::Offline);
}

} // namespace
