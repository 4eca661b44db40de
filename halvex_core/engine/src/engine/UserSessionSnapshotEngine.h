#pragma once

#include "sessions/UserSessionSnapshot.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace engine {

// The stored snapshots of user sessions, so that sessions survive a restart.
// Never stores a snapshot of a user that does not exist or without a session
// id, and emits no events.
class UserSessionSnapshotEngine : public QObject
{
public:
    explicit UserSessionSnapshotEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // Every stored snapshot with a session id; the table is empty afterwards.
    virtual QList<persistent_data_entities::UserSessionSnapshot> takeAllUserSessionSnapshots() = 0;
    virtual void replaceAllUserSessionSnapshots(
        const QList<persistent_data_entities::UserSessionSnapshot> &snapshots)
        = 0;
    // Replaces an earlier snapshot of the same session.
    virtual void
    saveUserSessionSnapshot(const persistent_data_entities::UserSessionSnapshot &snapshot)
        = 0;
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) = 0;
    // Run first when a user is deleted, so that no snapshot can bring back a
    // session of a user that is being deleted.
    virtual void deleteUserSessionSnapshotsByUserId(qint64 userId) = 0;
};

} // namespace engine
