#pragma once

#include "sessions/UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>

namespace storage {

// The USER_SESSION_SNAPSHOT table: the sessions that survive a restart, keyed
// by the session id; the user must exist.
class UserSessionSnapshotDao
{
public:
    virtual ~UserSessionSnapshotDao() = default;

    // Every stored snapshot with a usable session id.
    virtual QList<persistent_data_entities::UserSessionSnapshot>
    allUserSessionSnapshots() const = 0;
    virtual void
    insertUserSessionSnapshot(const persistent_data_entities::UserSessionSnapshot &snapshot)
        = 0;
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) = 0;
    virtual void deleteAllUserSessionSnapshots() = 0;
};

} // namespace storage
