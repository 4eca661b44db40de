#pragma once

#include "permission_watchers/RoomPermissionWatcherOf.h"

namespace permission_watchers {

// Talking to a room on the intercom.
class IntercomTalkPermissionWatcher
    : public RoomPermissionWatcherOf<IntercomTalkPermissionWatcher,
                                     &persistent_data_entities::RoomPermissions::canIntercomTalk>
{
public:
    using RoomPermissionWatcherOf::RoomPermissionWatcherOf;
};

} // namespace permission_watchers
