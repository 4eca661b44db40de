/*
 * Strips users for one requester before they are sent, checking his permission once for the whole
 * list.
 */
#include "impl/handlers/UserDisclosure.h"

#include "permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

#include "users/User.h"
#include "users/UserListOperations.h"

namespace network_message_processor_impl {

using persistent_data_entities::User;

QList<User> disclosedUsers(QList<User> users, qint64 requesterUserId, engine::Engine *engine)
{
    // The list arrives by value, so the caller's users keep their hashes.
    persistent_data_entities::clearPasswordHashes(users);
    const permission_watchers::CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher watcher(
            requesterUserId, engine, nullptr);
    if (!watcher.permission().isGranted())
        persistent_data_entities::clearPersonalDetails(users, {requesterUserId});
    return users;
}

} // namespace network_message_processor_impl
