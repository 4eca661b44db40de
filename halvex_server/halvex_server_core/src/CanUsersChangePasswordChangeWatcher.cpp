/*
 * Watches engine events for a server property change that turns the global can-change-password
 * permission into Denied, and then clears the forced-password-change flag of each user who has it.
 * The constructor subscribes to the engine, and onEngineEvent compares the old and new states and
 * rewrites only the affected users through the user engine, inside a storage-failure guard.
 */
#include "CanUsersChangePasswordChangeWatcher.h"

#include "HalvexServer.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/ServerPropertyChangedEngineEvent.h"
#include "engine/UserEngine.h"
#include "storage/StorageFailureGuard.h"

#include "prime/Clock.h"

namespace halvex_server_core {

using persistent_data_entities::PermissionState;
using persistent_data_entities::User;
using persistent_data_entities::UserProperties;

CanUsersChangePasswordChangeWatcher::CanUsersChangePasswordChangeWatcher(HalvexServer *server)
    : QObject(server)
    , m_server(server)
{
    // The watcher is a child of the server, so this subscription lasts as long as the watcher
    // does.
    connect(server->engine(), &engine::Engine::engineEvent, this,
            &CanUsersChangePasswordChangeWatcher::onEngineEvent);
}

void CanUsersChangePasswordChangeWatcher::onEngineEvent(const engine::EngineEvent &event)
{
    if (event.type() != engine::EngineEventType::ServerPropertyChanged)
        return;
    const auto &changed = static_cast<const engine::ServerPropertyChangedEngineEvent &>(event);
    const PermissionState newState
            = changed.serverProperty().toBasicGlobalPermissions().canChangePassword();
    const PermissionState oldState
            = changed.oldServerProperty().toBasicGlobalPermissions().canChangePassword();
    // Only a move into Denied goes on: any other state becoming Denied clears the flags, while an
    // unchanged state or a move away from Denied returns here.
    if (newState == oldState || newState != PermissionState::Denied)
        return;
    // The permission has changed whatever becomes of the users' flags.
    storage::runUnlessStorageFails("clearing forced password changes", [this] {
        engine::UserEngine *userEngine = m_server->engine()->userEngine();
        for (const User &user : userEngine->allUsers()) {
            if (!user.properties().isUserForcedToChangeItsPassword())
                continue;
            UserProperties properties = user.properties();
            properties.setUserForcedToChangeItsPassword(false);
            // The user is rebuilt with every field copied except the properties, now without the
            // flag, and the modification time, which is set to now.
            userEngine->updateUser(User(user.userId(), user.userName(), user.passwordHash(),
                                        user.status(), user.isAdmin(), properties,
                                        user.createdUtcMillis(), Clock::current().utcMillis()));
        }
    });
}

} // namespace halvex_server_core

#include "moc_CanUsersChangePasswordChangeWatcher.cpp"
