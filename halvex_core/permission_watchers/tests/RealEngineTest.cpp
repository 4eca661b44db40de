/*
 * Runs watchers against the real engine, which stores its data in a SQLite file under a temporary
 * path, instead of the WatcherWorld fixture. SetUp creates users 1 and 2 through the user engine.
 * The tests then change a user, a global setting and a status through the engine's own methods.
 * They check that kept watchers answer anew and emit changed once for each real change.
 */
#include "permission_watchers/AdminActionPermissionWatcher.h"
#include "permission_watchers/EffectivePermissions.h"
#include "permission_watchers/SearchUserPermissionWatcher.h"
#include "permission_watchers/SetUserStatusPermissionWatcher.h"

#include "engine/Engine.h"
#include "engine/ServerPropertyEngine.h"
#include "engine/UserEngine.h"
#include "storage_impl/StorageImpl.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <memory>

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

// The watchers over the real engine and a SQLite database: the user and
// server property engines announce their changes as the watchers expect.
class RealEngineTest : public test_support::LogCapturingTest
{
protected:
    void SetUp() override
    {
        LogCapturingTest::SetUp();
        // Engine::create receives a new StorageImpl opened on a file under tempPath(), and
        // m_engine owns the resulting engine.
        m_engine.reset(engine::Engine::create(
            new storage_impl::StorageImpl(tempPath() + QStringLiteral("/watchers.db"), nullptr),
            nullptr));
        // Both users are active, and only user 1 gets the flag set by userId == 1. The first test
        // relies on user 1 passing the admin-action check and on user 2 being allowed to search.
        for (qint64 userId : {1, 2})
            m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                    QStringLiteral("hash"), UserStatus::Active,
                                                    userId == 1, {}, 0, 0));
    }

    void TearDown() override
    {
        // The engine is released before the base teardown runs, so it and its database are gone
        // before the base class finishes.
        m_engine.reset();
        LogCapturingTest::TearDown();
    }

    std::unique_ptr<engine::Engine> m_engine;
};

TEST_F(RealEngineTest, UserAndSettingChangesReachKeptWatchers)
{
    AdminActionPermissionWatcher adminAction(1, m_engine.get(), nullptr);
    SearchUserPermissionWatcher search(2, m_engine.get(), nullptr);
    int changes = 0;
    for (PermissionWatcher *watcher : {static_cast<PermissionWatcher *>(&adminAction),
                                       static_cast<PermissionWatcher *>(&search)})
        QObject::connect(watcher, &PermissionWatcher::changed, [&] { ++changes; });
    ASSERT_TRUE(adminAction.permission().isGranted());
    ASSERT_TRUE(search.permission().isGranted());

    // Suspending user 1 makes the admin-action watcher deny, while the search watcher for user 2
    // keeps its answer, so only one change is counted.
    m_engine->userEngine()->updateUser(User(1, QStringLiteral("user1"), QStringLiteral("hash"),
                                            UserStatus::Suspended, true, {}, 0, 0));
    EXPECT_EQ(adminAction.permission().text(), "Admin rights required");
    EXPECT_EQ(changes, 1);

    // Denying every global permission turns the search watcher to denied. The admin-action watcher
    // was already denied and stays silent, so the count rises only to 2.
    m_engine->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allDenied());
    EXPECT_EQ(search.permission().text(), "Denied in PermissionConfig.");
    EXPECT_EQ(changes, 2);
    // For user 2, who lacks the flag, the effective global permissions match the denying basic set
    // exactly.
    EXPECT_EQ(effectiveGlobalPermissions(2, m_engine.get()), GlobalPermissions::allDenied());
}

TEST_F(RealEngineTest, StatusTransitionOverStoredUsers)
{
    const QList<UserStatus> all = UserStatus::allValues();
    // Moving stored user 2 to Suspended is allowed. Asking for its current status, Active, is
    // refused with a text that names the user by its stored name.
    EXPECT_TRUE(
        SetUserStatusPermissionWatcher(2, all, UserStatus::Suspended, 1, m_engine.get(), nullptr)
            .permission()
            .isGranted());
    EXPECT_EQ(SetUserStatusPermissionWatcher(2, all, UserStatus::Active, 1, m_engine.get(), nullptr)
                  .permission()
                  .text(),
              "Wrong user status transition for user user2: from Active to Active");
}

} // namespace
