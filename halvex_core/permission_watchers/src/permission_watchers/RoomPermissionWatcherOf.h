#pragma once

#include "permission_watchers/EffectivePermissions.h"
#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// A watcher whose whole rule is one effective room permission of the
// requester in the watcher's room: granted when it is Granted, otherwise
// denied with no text (so also for a non-member, a missing room or user).
// A class is one row:
//
//     class CanSendNudgePermissionWatcher
//         : public RoomPermissionWatcherOf<CanSendNudgePermissionWatcher,
//                                          &RoomPermissions::canSendNudge>
template<typename Derived,
         persistent_data_entities::PermissionState (
             persistent_data_entities::RoomPermissions::*member)() const>
class RoomPermissionWatcherOf : public PermissionWatcherOf<Derived, PermissionWatcher, qint64>
{
    using Base = PermissionWatcherOf<Derived, PermissionWatcher, qint64>;

public:
    using Base::Base;
    RoomPermissionWatcherOf(qint64 roomId, qint64 requesterUserId, engine::Engine *engine,
                            QObject *parent)
        : Base({roomId}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 roomId)
    {
        return Permission::fromState(
            (effectiveRoomPermissions(watcher.requesterUserId(), roomId, watcher.engine())
             .*member)());
    }
};

} // namespace permission_watchers
