#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Watching a room's video on the intercom.
class IntercomWatchVideoPermissionWatcher
    : public RoomPermissionWatcherOf<
          IntercomWatchVideoPermissionWatcher,
          &persistent_data_entities::RoomPermissions::canIntercomWatchVideo>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
