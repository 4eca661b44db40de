#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Sending a nudge into a room.
class CanSendNudgePermissionWatcher
    : public RoomPermissionWatcherOf<CanSendNudgePermissionWatcher,
                                     &persistent_data_entities::RoomPermissions::canSendNudge>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
