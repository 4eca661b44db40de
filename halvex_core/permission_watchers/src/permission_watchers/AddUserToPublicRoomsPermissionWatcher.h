#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

#include <QList>

namespace permission_watchers {

// Adding a user to several public rooms: each room as for a single one, in
// list order; the first refusal is the answer.
class AddUserToPublicRoomsPermissionWatcher
    : public PermissionWatcherOf<AddUserToPublicRoomsPermissionWatcher, PermissionWatcher, qint64,
                                 QList<qint64>>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    AddUserToPublicRoomsPermissionWatcher(qint64 userId, const QList<qint64> &roomIds,
                                          qint64 requesterUserId, engine::Engine *engine,
                                          QObject *parent)
        : PermissionWatcherOf({userId, roomIds}, requesterUserId, engine, parent)
    {
    }

    static Permission rule(const PermissionWatcher &watcher, qint64 userId,
                           const QList<qint64> &roomIds);
};

} // namespace permission_watchers
