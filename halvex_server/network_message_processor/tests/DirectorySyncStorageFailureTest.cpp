#include "ProcessorFixture.h"
#include "SlapdServer.h"

#include "messages/sessions/LoginResponse.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "server_properties/DirectoryServerOptions.h"
#include "users/User.h"

#include "prime/ManualClock.h"
#include "test_support/WaitUntil.h"
#include "test_support/Sanitizers.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using persistent_data_entities::DirectoryServerOptions;

// A synchronisation run writes from the directory's answer, outside any
// request: the database refuses the users' writes while a trigger of its
// own connection says so.
class DirectorySyncStorageFailureTest : public ProcessorFixture
{
protected:
    void refuseUserWrites(bool refuse)
    {
        QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
        ASSERT_TRUE(query.exec(
            refuse ? QStringLiteral("CREATE TEMP TRIGGER REFUSE_DIRECTORY_USERS BEFORE INSERT ON "
                                    "USER BEGIN SELECT RAISE(ABORT, 'injected fault'); END")
                   : QStringLiteral("DROP TRIGGER REFUSE_DIRECTORY_USERS")))
            << qPrintable(query.lastError().text());
    }

    bool hasUser(const QString &userName) const
    {
        return !m_engine->userEngine()->findUserByUserName(userName).isNull();
    }

    int runFailures() const
    {
        return criticalCountStartingWith(
            QStringLiteral("Background work failed: synchronizing the directory users"));
    }

    void useDirectory(const SlapdServer &directory, bool isUserSyncEnabled)
    {
        m_engine->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort("127.0.0.1", directory.ldapPort()), false, SlapdServer::adminDn(),
            SlapdServer::adminPassword(), SlapdServer::baseDn(), "uid", isUserSyncEnabled, 30000,
            {}));
    }

    LoginResponseStatus::Value directoryLogin()
    {
        const auto client = handshakenClient();
        const auto response = client ? client->login("bob", "bobpw", 40000) : nullptr;
        return response ? response->status().value()
                        : LoginResponseStatus::Value(-1);
    }

    // Installed before the server exists, so every timer runs on it.
    ManualClock m_clock;
};

// The refused run ends logged, having written nobody; the server goes on,
// and the next period's run copies the users.
TEST_F(DirectorySyncStorageFailureTest, ARefusedRunEndsLoggedAndTheNextOneCopiesTheUsers)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    SlapdServer directory;
    ASSERT_TRUE(directory.start()) << qPrintable(directory.error());
    refuseUserWrites(true);
    useDirectory(directory, true);

    ASSERT_TRUE(test_support::waitUntil([this] { return runFailures() == 1; }));
    EXPECT_FALSE(hasUser("bob"));
    refuseUserWrites(false);
    const auto client = handshakenClient();
    EXPECT_TRUE(client) << "the server still serves";

    m_clock.advance(30000);
    EXPECT_TRUE(test_support::waitUntil([this] { return hasUser("bob") && hasUser("alice"); }));
    EXPECT_EQ(runFailures(), 1);
}

// A directory login writes the user it found before the session starts; a
// refused write answers that login with an error instead of leaving it
// unanswered, and the next login gets in.
TEST_F(DirectorySyncStorageFailureTest, ADirectoryLoginWhoseUserCannotBeWrittenGetsAnError)
{
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    SlapdServer directory;
    ASSERT_TRUE(directory.start()) << qPrintable(directory.error());
    refuseUserWrites(true);
    useDirectory(directory, false);

    EXPECT_EQ(directoryLogin(), LoginResponseStatus::UnknownError);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral(
                      "Background work failed: bringing a directory user up to date")),
              1);
    EXPECT_FALSE(hasUser("bob"));

    refuseUserWrites(false);
    EXPECT_EQ(directoryLogin(), LoginResponseStatus::Success);
    EXPECT_TRUE(hasUser("bob"));
}

} // namespace
