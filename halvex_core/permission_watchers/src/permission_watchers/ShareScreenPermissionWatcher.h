#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Sharing one's screen in a room.
class ShareScreenPermissionWatcher
    : public RoomPermissionWatcherOf<ShareScreenPermissionWatcher,
                                     &persistent_data_entities::RoomPermissions::canShareScreen>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
