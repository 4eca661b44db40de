/*
 * Checks the two account commands that CommandLineArgsHandler runs against an engine: creating an
 * administrator and changing a user's password. Each test builds an Engine over a StorageImpl file
 * under the temporary path, already holding the suspended, non-administrator user "bob". It then
 * makes a handler from a CommandLineArgs with one command flag set, and inspects the stored users
 * and the captured warnings. A refused command must return false, log exactly one warning with the
 * expected prefix, and leave bob's password hash and the number of users as they were.
 */
#include "CommandLineArgsHandler.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"

#include "prime/ManualClock.h"
#include "test_support/LogCapturingTest.h"
#include "users/UserPassword.h"

#include <memory>

using persistent_data_entities::User;
using persistent_data_entities::UserPassword;
using persistent_data_entities::UserProperties;
using persistent_data_entities::UserStatus;

namespace {

// The engine over a real storage that already holds the user "bob".
class CommandLineArgsHandlerTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        m_engine.reset(engine::Engine::create(
                new storage_impl::StorageImpl(tempPath() + QStringLiteral("/data.db"), nullptr),
                nullptr));
        // Bob takes the engine's next id, so the new administrator's id can be checked to come
        // after it. Bob is also suspended and not an administrator, so the password change can be
        // checked to leave those two values alone.
        m_bob = User(m_engine->userEngine()->nextUserId(), "bob", User::passwordHashFromPassword("old"),
                     UserStatus::Suspended, false, UserProperties(), 5, 6);
        m_engine->userEngine()->createUser(m_bob);
    }
    void TearDown() override
    {
        // The engine is released before the base class's TearDown runs, undoing SetUp in reverse
        // order.
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    CommandLineArgsHandler handler(bool createAdmin, const QString &userName, const QString &password)
    {
        CommandLineArgs args;
        args.m_isCreateAdmin = createAdmin;
        // Exactly one of the two command flags is set; the parser refuses both together, and each
        // test calls only the command that matches its flag.
        args.m_isChangePassword = !createAdmin;
        args.m_userName = userName;
        args.m_password = password;
        return CommandLineArgsHandler(args);
    }
    User findUser(const QString &userName)
    {
        return m_engine->userEngine()->findUserByUserName(userName);
    }
    int warningCountStartingWith(const QString &prefix)
    {
        return logs().countStartingWith(QtWarningMsg, prefix);
    }

    // The tests expect stored times to equal this clock's reading, and advance it to tell a
    // modification time apart from bob's creation time.
    ManualClock m_clock;
    std::unique_ptr<engine::Engine> m_engine;
    User m_bob;
};

TEST_F(CommandLineArgsHandlerTest, CreatesAnAdministrator)
{
    EXPECT_TRUE(handler(true, "root", "s3cret!").executeCreateAdminCommand(m_engine.get()));

    const User root = findUser("root");
    ASSERT_FALSE(root.isNull());
    EXPECT_TRUE(root.isAdmin());
    EXPECT_EQ(root.status(), UserStatus::Active);
    EXPECT_TRUE(UserPassword::matchesPassword("s3cret!", root.passwordHash()));
    EXPECT_EQ(root.properties().nickname(), "Administrator root");
    EXPECT_EQ(root.createdUtcMillis(), m_clock.utcMillis());
    // Ids grow: the administrator is created after bob and must get a larger id.
    EXPECT_GT(root.userId(), m_bob.userId());
}

TEST_F(CommandLineArgsHandlerTest, RefusedAdministratorLeavesTheUsersAlone)
{
    const struct
    {
        const char *userName;
        QString password;
    } cases[] = {
            {"bob", "fine"}, // taken
            {"", "fine"},
            {"new admin", "fine"}, // a space
            {"carol", QString(129, 'x')}, // too long
            {"carol", "with space"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.userName);
        logs().clear();
        EXPECT_FALSE(handler(true, testCase.userName, testCase.password)
                             .executeCreateAdminCommand(m_engine.get()));
        // Logs are cleared per case, so each refusal must produce exactly one such warning; a user
        // count of 1 afterwards means no partial user was stored.
        EXPECT_EQ(warningCountStartingWith("\"Failed to create user with admin rights. "), 1);
        EXPECT_EQ(m_engine->userEngine()->allUsers().size(), 1);
        EXPECT_EQ(findUser("bob").passwordHash(), m_bob.passwordHash());
    }
}

TEST_F(CommandLineArgsHandlerTest, ChangesOnlyThePasswordAndTheModificationTime)
{
    // After 1000 ms, a last-modified time equal to the clock can only come from the password
    // change, while the creation time must stay bob's.
    m_clock.advance(1000);
    EXPECT_TRUE(handler(false, "bob", "new").executeUpdateUserPasswordCommand(m_engine.get()));

    const User bob = findUser("bob");
    EXPECT_TRUE(UserPassword::matchesPassword("new", bob.passwordHash()));
    EXPECT_EQ(bob.lastModifiedUtcMillis(), m_clock.utcMillis());
    EXPECT_EQ(bob.createdUtcMillis(), m_bob.createdUtcMillis());
    EXPECT_EQ(bob.status(), m_bob.status());
    EXPECT_EQ(bob.isAdmin(), m_bob.isAdmin());
}

TEST_F(CommandLineArgsHandlerTest, RefusedPasswordChangeKeepsTheOldPassword)
{
    const struct
    {
        const char *userName;
        QString password;
        const char *warning;
    } cases[] = {
            {"nobody", "new", "\"User with username: nobody not found.\""},
            {"bob", QString(129, 'x'), "\"Failed to update user password. "},
            {"bob", "new\tpassword", "\"Failed to update user password. "},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.warning);
        logs().clear();
        EXPECT_FALSE(handler(false, testCase.userName, testCase.password)
                             .executeUpdateUserPasswordCommand(m_engine.get()));
        EXPECT_EQ(warningCountStartingWith(testCase.warning), 1);
        EXPECT_EQ(findUser("bob").passwordHash(), m_bob.passwordHash());
    }
}

} // namespace
