/*
 * Checks that the server property engine gives default settings when nothing is stored, and that
 * it writes and announces a setting only when the value really changes. It also checks that stored
 * permissions are laid over an all-granted base and that the server id is made once on first read.
 * Each test reads the engine through the fixture and inspects the event strings the fixture
 * records in m_events. Where a test needs the event object itself, it sets m_onEvent.
 */
#include "EngineFixture.h"

#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/ServerPropertyEngine.h"

namespace {

using namespace persistent_data_entities;
using P = PermissionState;

class ServerPropertyEngineTest : public EngineFixture
{
protected:
    engine::ServerPropertyEngine *properties() { return m_engine->serverPropertyEngine(); }
};

// Every getter here reads a setting that was never stored, so the final check shows that falling
// back to a default raises no event.
TEST_F(ServerPropertyEngineTest, AbsentSettingsGiveTheirDefaultsWithoutWritingThem)
{
    EXPECT_EQ(properties()->basicGlobalPermissions(), GlobalPermissions::allGranted());
    EXPECT_EQ(properties()->basicPublicRoomPermissions(), RoomPermissions::allGranted());
    EXPECT_EQ(properties()->basicPrivateRoomPermissions(), RoomPermissions::allGranted());
    const SmtpServerOptions smtp = properties()->smtpServerOptions();
    EXPECT_FALSE(smtp.isNull());
    EXPECT_EQ(smtp.smtpServerPort(), 587);
    EXPECT_TRUE(smtp.smtpServerHost().isEmpty());
    const DirectoryServerOptions directory = properties()->directoryServerOptions();
    EXPECT_FALSE(directory.isDirectoryServerEnabled());
    EXPECT_EQ(directory.hostPort().port(), 636);
    EXPECT_TRUE(directory.isSslEnabled());
    EXPECT_TRUE(directory.isUserSyncEnabled());
    EXPECT_EQ(directory.userSyncIntervalInMillis(), 3600000);
    EXPECT_FALSE(properties()->serverSslOptions().isNull());
    EXPECT_TRUE(properties()->pushNotificationOptions().isPushNotificationsEnabled());
    EXPECT_FALSE(properties()->userSelfRegistrationOptions().isNull());
    // Unlike the other option groups, the self-signed certificate options stay null when absent.
    EXPECT_TRUE(properties()->selfSignedSslCertificateOptions().isNull());
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(ServerPropertyEngineTest, OnlyARealChangeIsWrittenAndAnnouncedWithTheOldValue)
{
    const SmtpServerOptions first(QStringLiteral("mail.example.org"), 25, {}, {}, {}, {}, false,
                                  false);
    const SmtpServerOptions second(QStringLiteral("smtp.example.org"), 465, {}, {}, {}, {}, true,
                                   false);
    QList<bool> oldWasNull;
    // The cast holds because only setSmtpServerOptions runs while this hook is set, and each event
    // it raises is a ServerPropertyChangedEngineEvent.
    m_onEvent = [&](const engine::EngineEvent &event) {
        oldWasNull.append(static_cast<const engine::ServerPropertyChangedEngineEvent &>(event)
                              .oldServerProperty()
                              .isNull());
    };
    properties()->setSmtpServerOptions(first);
    // Storing the same value a second time must raise no event, so oldWasNull gets no entry here.
    properties()->setSmtpServerOptions(first);
    properties()->setSmtpServerOptions(second);

    // Two entries for three calls: the first write had no stored value (old is null), and the
    // third call carried the first value as its old one.
    EXPECT_EQ(oldWasNull, QList<bool>({true, false}));
    EXPECT_EQ(properties()->smtpServerOptions().smtpServerHost(), "smtp.example.org");
    EXPECT_EQ(
        m_events.last(),
        engine::ServerPropertyChangedEngineEvent(ServerProperty::fromSmtpServerOptions(second),
                                                 ServerProperty::fromSmtpServerOptions(first))
            .toString());
}

TEST_F(ServerPropertyEngineTest, StoredPermissionsAreLaidOverAllGranted)
{
    // Only the Denied and Granted entries are explicit; the Inherited ones are filled from the
    // all-granted base when the permissions are read back.
    const GlobalPermissions partial(P::Denied, P::Inherited, P::Inherited, P::Inherited,
                                    P::Inherited, P::Inherited, P::Granted);
    properties()->setBasicGlobalPermissions(partial);
    const GlobalPermissions effective = properties()->basicGlobalPermissions();
    EXPECT_EQ(effective.canCreatePrivateRoom(), P::Denied);
    // canCreatePublicRoom was not stored as Denied, so it comes back Granted from the base rather
    // than Inherited.
    EXPECT_EQ(effective.canCreatePublicRoom(), P::Granted);
    EXPECT_EQ(effective.canRenewWebApiAccessToken(), P::Granted);
    EXPECT_EQ(m_events.size(), 1);
}

TEST_F(ServerPropertyEngineTest, TheServerIdIsMadeOnceAndKept)
{
    // Reading the id for the first time makes and stores a 16-byte id, which raises the single
    // event checked below; the second read returns the same bytes.
    const QByteArray serverId = properties()->serverId();
    EXPECT_EQ(serverId.size(), 16);
    EXPECT_EQ(properties()->serverId(), serverId);
    EXPECT_EQ(eventNames(), QStringList {"ServerPropertyChangedEngineEvent"});

    // Storing an empty id makes the next read generate a fresh id that differs from the old one.
    properties()->setServerId(QByteArray());
    const QByteArray renewed = properties()->serverId();
    EXPECT_EQ(renewed.size(), 16);
    EXPECT_NE(renewed, serverId);
}

} // namespace
