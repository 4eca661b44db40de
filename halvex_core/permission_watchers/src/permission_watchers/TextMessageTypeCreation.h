#pragma once

#include "permission_watchers/Permission.h"

#include "enumerations/TextMessageType.h"

namespace permission_watchers {

class PermissionWatcher;

// Whether the requester may create a message of the type in the room's main
// thread or a discussion: issues and meetings need their own right there;
// any other type needs nothing more (granted).
Permission
textMessageTypeCreationPermission(const PermissionWatcher &watcher, qint64 roomId,
                                  bool isInDiscussion,
                                  const persistent_data_entities::TextMessageType &textMessageType);

} // namespace permission_watchers
