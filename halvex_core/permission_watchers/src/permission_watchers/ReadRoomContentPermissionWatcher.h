/*
 * Declares the watcher that lets members read one room.
 */
#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

namespace permission_watchers {

// Reading a room's messages and attachment pages: every member.
class ReadRoomContentPermissionWatcher
    : public PermissionWatcherOf<ReadRoomContentPermissionWatcher, PermissionWatcher, qint64>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // Wraps the room id into the tuple that clone reuses; the first evaluation runs inside this
    // call.
    ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId, engine::Engine *engine,
                                     QObject *parent)
        : PermissionWatcherOf({roomId}, requesterUserId, engine, parent)
    {
    }

    // Static, so the base constructor can call it before this class is built.
    static Permission rule(const PermissionWatcher &watcher, qint64 roomId);
};

} // namespace permission_watchers
