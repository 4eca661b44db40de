#pragma once

#include "permission_watchers/PermissionWatcherOf.h"

#include "enumerations/UserStatus.h"

#include <QList>

namespace permission_watchers {

// Giving another user a new status: active administrators, when the target's
// present status is among the allowed ones and may move to the new one.
class SetUserStatusPermissionWatcher
    : public PermissionWatcherOf<SetUserStatusPermissionWatcher, PermissionWatcher, qint64,
                                 QList<persistent_data_entities::UserStatus>,
                                 persistent_data_entities::UserStatus>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    SetUserStatusPermissionWatcher(
        qint64 targetUserId,
        const QList<persistent_data_entities::UserStatus> &allowedCurrentUserStatuses,
        const persistent_data_entities::UserStatus &newUserStatus, qint64 requesterUserId,
        engine::Engine *engine, QObject *parent)
        : PermissionWatcherOf({targetUserId, allowedCurrentUserStatuses, newUserStatus},
                              requesterUserId, engine, parent)
    {
    }

    static Permission
    rule(const PermissionWatcher &watcher, qint64 targetUserId,
         const QList<persistent_data_entities::UserStatus> &allowedCurrentUserStatuses,
         const persistent_data_entities::UserStatus &newUserStatus);
};

} // namespace permission_watchers
