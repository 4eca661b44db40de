/*
 * Checks that server property changes and account suspensions made inside the engine reach the
 * connected sessions. Option changes go to the administrator, with the directory password blanked,
 * and the plain user hears nothing. A write of the basic public room permissions goes to both
 * sessions. A suspended user's session is still in the pool when the suspend call returns and goes
 * away shortly after. SetUp creates and logs in both accounts, then drains the login announcements
 * so that each test sees only its own events.
 */
#include "ProcessorFixture.h"

#include "messages/permissions/BasicPublicRoomPermissionsChangedEvent.h"
#include "messages/server_administration/DirectoryServerOptionsChangedEvent.h"
#include "messages/server_administration/PushNotificationOptionsChangedEvent.h"

#include "UserSessionPool.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"

#include "permissions/RoomPermissions.h"
#include "server_properties/DirectoryServerOptions.h"
#include "server_properties/PushNotificationOptions.h"

#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using namespace persistent_data_entities;
using halvex_test_client::TestClient;

namespace {

// An administrator and a user, each logged in.
class EngineEventFanOutTest : public ProcessorFixture
{
protected:
    void SetUp() override
    {
        ProcessorFixture::SetUp();
        createUser(QStringLiteral("root"), QStringLiteral("r"), true);
        m_userId = createUser(QStringLiteral("user"), QStringLiteral("u"));
        settleDataSync();
        m_admin = loggedInClient(QStringLiteral("root"), QStringLiteral("r"));
        m_user = loggedInClient(QStringLiteral("user"), QStringLiteral("u"));
        ASSERT_TRUE(m_admin && m_user);
        // Each login is announced a turn later (presence to those who share
        // a room, the session to the user's own devices); not looked at here.
        settleDataSync();
        // Drains whatever reaches each client within 200 ms, so the tests' expect calls start from
        // their own events.
        for (TestClient *client : {m_admin.get(), m_user.get()})
            client->messagesWithin(200);
    }

    void TearDown() override
    {
        // The clients are dropped before the fixture tears down its own state.
        m_admin.reset();
        m_user.reset();
        ProcessorFixture::TearDown();
    }

    // Id of the plain user. It is suspended and looked up in the session pool by this id.
    qint64 m_userId = 0;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_user;
};

TEST_F(EngineEventFanOutTest, ServerOptionsGoToAdministratorsWithoutStoredPasswords)
{
    engine::ServerPropertyEngine *properties = m_engine->serverPropertyEngine();
    properties->setPushNotificationOptions(PushNotificationOptions(true));
    const auto push = m_admin->expect<PushNotificationOptionsChangedEvent>();
    ASSERT_TRUE(push);
    EXPECT_TRUE(push->pushNotificationOptions().isPushNotificationsEnabled());

    const DirectoryServerOptions &defaults = DirectoryServerOptions::defaultOptions();
    // Sets the admin password to a non-empty value so that the check below can show the event
    // carries it blanked while the admin DN is kept.
    properties->setDirectoryServerOptions(DirectoryServerOptions(
            false, HostPort("ldap.example.org", 636), true, QStringLiteral("cn=admin"),
            QStringLiteral("directory-secret"), defaults.baseDnForUserAuth(),
            defaults.attrNameForUserAuth(), false, defaults.userSyncIntervalInMillis(),
            defaults.fieldMapping()));
    const auto directory = m_admin->expect<DirectoryServerOptionsChangedEvent>();
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->directoryServerOptions().adminDn(), "cn=admin");
    EXPECT_TRUE(directory->directoryServerOptions().adminPassword().isEmpty());

    // The plain user is no administrator, so neither option event may reach him within silenceMs.
    EXPECT_TRUE(m_user->expectSilence(silenceMs));
}

TEST_F(EngineEventFanOutTest, BasicRoomPermissionsGoToEverySession)
{
    RoomPermissions permissions = m_engine->serverPropertyEngine()->basicPublicRoomPermissions();
    // Writes back the unchanged value. The event is still expected on both sessions, so the write
    // itself triggers it, not a difference in value.
    m_engine->serverPropertyEngine()->setBasicPublicRoomPermissions(permissions);
    for (TestClient *client : {m_admin.get(), m_user.get()}) {
        const auto event = client->expect<BasicPublicRoomPermissionsChangedEvent>();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->basicPublicRoomPermissions(), permissions);
    }
}

// A suspended account loses its sessions a moment after the change, not at
// once, so that its clients first hear of the change.
TEST_F(EngineEventFanOutTest, SuspendedUserLosesItsSessionsAMomentLater)
{
    suspendUser(m_userId);
    // Right after the suspend call returns, the user's one session is still in the pool.
    EXPECT_EQ(m_server->userSessionPool()->userSessionsByUserId(m_userId).size(), 1);
    EXPECT_TRUE(m_user->waitForDisconnected());
    EXPECT_TRUE(m_server->userSessionPool()->userSessionsByUserId(m_userId).isEmpty());
    // Only the administrator's session is left.
    EXPECT_EQ(m_server->userSessionPool()->userSessionCount(), 1);
}

} // namespace
