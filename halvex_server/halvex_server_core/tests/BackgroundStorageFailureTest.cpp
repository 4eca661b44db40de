#include "EngineServerTest.h"

#include "UserSessionPreserver.h"

#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "engine/UserSessionSnapshotEngine.h"

#include "permissions/GlobalPermissions.h"
#include "serialization/ArgMap.h"
#include "test_support/WaitUntil.h"
#include "users/User.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using namespace halvex_server_core;
using namespace persistent_data_entities;

// The server's database refuses a table's writes while triggers of its own
// connection say so, and the work that the event loop runs outside request
// processing meets the refusal.
class BackgroundStorageFailureTest : public EngineServerTest
{
protected:
    void refuseWrites(const QString &table, bool refuse)
    {
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        for (const QString &operation : {QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                        QStringLiteral("DELETE")}) {
            const QString trigger = QStringLiteral("REFUSE_%1_%2").arg(operation, table);
            ASSERT_TRUE(query.exec(
                    refuse ? QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE %2 ON %3 BEGIN "
                                            "SELECT RAISE(ABORT, 'injected fault'); END")
                                     .arg(trigger, operation, table)
                           : QStringLiteral("DROP TRIGGER %1").arg(trigger)))
                    << qPrintable(query.lastError().text());
        }
    }

    QList<UserSessionSnapshot> storedSnapshots()
    {
        engine::UserSessionSnapshotEngine *snapshots = m_engine->userSessionSnapshotEngine();
        const QList<UserSessionSnapshot> stored = snapshots->takeAllUserSessionSnapshots();
        snapshots->replaceAllUserSessionSnapshots(stored);
        return stored;
    }

    int failuresOf(const char *work) const
    {
        return criticalCountStartingWith(QStringLiteral("Background work failed: ") + QLatin1String(work));
    }
};

// A session's snapshot is written when the session appears, every minute by
// a timer, and deleted when the session goes: each write the database
// refuses is logged and undone, the server goes on, and the first minute's
// save after the refusal writes the sessions of that moment.
TEST_F(BackgroundStorageFailureTest, RefusedSnapshotWritesAreLoggedAndTheServerGoesOn)
{
    UserSession *stored = createSession(1, ClientType::Web);
    ASSERT_EQ(storedSnapshots().size(), 1);
    refuseWrites(QStringLiteral("USER_SESSION_SNAPSHOT"), true);

    UserSession *unstored = createSession(2, ClientType::Web);
    ASSERT_TRUE(unstored);
    EXPECT_EQ(failuresOf("saving a session snapshot"), 1);
    m_clock.advance(UserSessionPreserver::saveIntervalMillis);
    EXPECT_TRUE(test_support::waitUntil([this] { return failuresOf("saving the session snapshots") == 1; }));
    delete stored;
    EXPECT_EQ(failuresOf("deleting a session snapshot"), 1);
    halvex_test_client::TestClient *client = nullptr;
    EXPECT_TRUE(login(2, &client));

    refuseWrites(QStringLiteral("USER_SESSION_SNAPSHOT"), false);
    ASSERT_EQ(storedSnapshots().size(), 1);
    EXPECT_EQ(storedSnapshots().first().userId(), 1);
    m_clock.advance(UserSessionPreserver::saveIntervalMillis);
    EXPECT_TRUE(test_support::waitUntil([&] {
        const QList<UserSessionSnapshot> now = storedSnapshots();
        return now.size() == 1 && now.first().userSessionId() == unstored->userSessionId();
    }));
}

// A listener of engine events that writes (the forced password changes
// cleared when changing passwords is denied) fails alone: the change it
// heard of stays, the write that failed is undone.
TEST_F(BackgroundStorageFailureTest, AListenerWhoseWriteIsRefusedLeavesTheChangeItHeardOf)
{
    UserProperties forced;
    forced.setUserForcedToChangeItsPassword(true);
    m_engine->userEngine()->updateUser(User(1, "user1", "hash", UserStatus::Active, false, forced, 1, 1));
    ArgMap denied;
    for (int key = 1; key <= 7; ++key)
        denied.insertInt8(qint16(key), qint8(key == 4 ? 0 : 1));
    const GlobalPermissions permissions = GlobalPermissions::fromByteArray(denied.toByteArray());
    refuseWrites(QStringLiteral("USER"), true);

    m_engine->serverPropertyEngine()->setBasicGlobalPermissions(permissions);

    EXPECT_EQ(failuresOf("clearing forced password changes"), 1);
    EXPECT_EQ(m_engine->serverPropertyEngine()->basicGlobalPermissions().toByteArray(),
              permissions.toByteArray());
    EXPECT_TRUE(m_engine->userEngine()->findUserByUserId(1).properties().isUserForcedToChangeItsPassword());
}

} // namespace
