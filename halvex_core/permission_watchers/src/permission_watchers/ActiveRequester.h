#pragma once

#include "permission_watchers/Permission.h"

#include "users/User.h"

#include <optional>

namespace permission_watchers {

class PermissionWatcher;

// The requester of a check that only active users pass. `denial` is set,
// saying why, when the requester does not exist or is not active.
struct ActiveRequester
{
    persistent_data_entities::User user;
    std::optional<Permission> denial;
};

ActiveRequester findActiveRequester(const PermissionWatcher &watcher);

} // namespace permission_watchers
