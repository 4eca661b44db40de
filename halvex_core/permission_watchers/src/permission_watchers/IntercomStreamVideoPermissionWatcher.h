#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Streaming video to a room on the intercom.
class IntercomStreamVideoPermissionWatcher
    : public RoomPermissionWatcherOf<
          IntercomStreamVideoPermissionWatcher,
          &persistent_data_entities::RoomPermissions::canIntercomStreamVideo>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
