#pragma once

#include "permissions/GlobalPermissions.h"
#include "permissions/RoomPermissions.h"

namespace engine {
class Engine;
}

namespace permission_watchers {

// What a user may effectively do, from the layers administrators set: the
// server-wide basic sets, a room's specific set and the user's personal sets
// (globally and per membership). The results hold only Denied and Granted;
// missing data gives all Denied. Each call reads the current data through
// the engine; nothing is cached.

// The basic global set overlaid by the user's personal set; a user that does
// not exist gets all Denied. Administrators get nothing extra here.
persistent_data_entities::GlobalPermissions effectiveGlobalPermissions(qint64 userId,
                                                                       engine::Engine *engine);

// All Denied without a membership, a user or a room; all Granted for an
// active administrator who is a member. A private room follows the basic
// private set alone, as does a moderator in a public room; other members of
// a public room get the basic public set, restricted by the room's specific
// set, overlaid by their personal set. The result is resolved by
// resolveRoomPermissions.
persistent_data_entities::RoomPermissions effectiveRoomPermissions(qint64 userId, qint64 roomId,
                                                                   engine::Engine *engine);

// Inherited becomes Denied, then each denied capability denies what depends
// on it: writing in a thread its editing, attachments and uploads there (and,
// for the main thread, issues and meetings); editing own messages attaching
// to them; the intercom its four rights and the recording of meetings.
persistent_data_entities::RoomPermissions
resolveRoomPermissions(const persistent_data_entities::RoomPermissions &permissions);

} // namespace permission_watchers
