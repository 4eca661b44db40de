#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Listening to a room on the intercom.
class IntercomListenPermissionWatcher
    : public RoomPermissionWatcherOf<IntercomListenPermissionWatcher,
                                     &persistent_data_entities::RoomPermissions::canIntercomListen>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
