/*
 * Keeps the saved state of user sessions in storage. It can hand every snapshot out once, replace
 * them all, save or replace one by session id, or delete by session or by user. A snapshot without
 * a session id is dropped with a warning both when stored and when handed out. One whose user is
 * not in the user table is not stored. Writes of several rows go through the atomic operations'
 * run, and no engine event is emitted here.
 */
#include "engine_impl/UserSessionSnapshotEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"

#include "storage/Storage.h"
#include "storage/UserDao.h"
#include "storage/UserSessionSnapshotDao.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

namespace {

// A snapshot without a session id could only restore a session nobody can
// name; such a snapshot is neither stored nor handed out.
bool hasSessionId(const UserSessionSnapshot &snapshot)
{
    // A null snapshot is logged and dropped the same way as one whose session id is empty.
    if (!snapshot.isNull() && !snapshot.userSessionId().isEmpty())
        return true;
    qWarning() << "UserSessionSnapshot without a session id dropped, userId:" << snapshot.userId();
    return false;
}

} // namespace

UserSessionSnapshotEngineImpl::UserSessionSnapshotEngineImpl(storage::Storage *storage,
                                                             engine::Engine *engine)
    : UserSessionSnapshotEngine(engine)
    , m_storage(storage)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

QList<UserSessionSnapshot> UserSessionSnapshotEngineImpl::takeAllUserSessionSnapshots()
{
    storage::UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    // The read comes first, so the list holds every row that the delete below removes.
    QList<UserSessionSnapshot> snapshots = dao->allUserSessionSnapshots();
    // Rows are deleted before the filter runs, so snapshots without a session id leave storage
    // too. A second call returns an empty list until snapshots are saved again.
    dao->deleteAllUserSessionSnapshots();
    snapshots.removeIf([](const UserSessionSnapshot &snapshot) { return !hasSessionId(snapshot); });
    return snapshots;
}

void UserSessionSnapshotEngineImpl::replaceAllUserSessionSnapshots(
    const QList<UserSessionSnapshot> &snapshots)
{
    storage::UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    // The table is cleared first, so a snapshot missing from the list is gone afterwards, and
    // clearing and refilling run as one atomic operation.
    m_atomicOperations->run([&] {
        dao->deleteAllUserSessionSnapshots();
        // User ids are read once into a set, so each snapshot costs a lookup. With users {1, 2},
        // snapshots of users 1 and 3 leave only user 1's stored, and user 3's is skipped without a
        // warning.
        const FlatSet<qint64> userIds = m_storage->userDao()->selectAllUsers().userIds();
        for (const UserSessionSnapshot &snapshot : snapshots) {
            if (userIds.contains(snapshot.userId()) && hasSessionId(snapshot))
                dao->insertUserSessionSnapshot(snapshot);
        }
    });
}

void UserSessionSnapshotEngineImpl::saveUserSessionSnapshot(const UserSessionSnapshot &snapshot)
{
    if (!hasSessionId(snapshot))
        return;
    storage::UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    m_atomicOperations->run([&] {
        // Deleting by session id first makes a save replace an earlier snapshot of the same
        // session. The old one goes even when the user no longer exists and nothing is inserted.
        dao->deleteUserSessionSnapshotByUserSessionId(snapshot.userSessionId());
        if (!m_storage->userDao()->findUserByUserId(snapshot.userId()).isNull())
            dao->insertUserSessionSnapshot(snapshot);
    });
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotByUserSessionId(
    const QByteArray &userSessionId)
{
    // One row, with no existence check and no atomic run around it.
    m_storage->userSessionSnapshotDao()->deleteUserSessionSnapshotByUserSessionId(userSessionId);
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotsByUserId(qint64 userId)
{
    storage::UserSessionSnapshotDao *dao = m_storage->userSessionSnapshotDao();
    m_atomicOperations->run([&] {
        // Matching is done in memory over every stored snapshot, each match being deleted by its
        // own session id.
        for (const UserSessionSnapshot &snapshot : dao->allUserSessionSnapshots()) {
            if (snapshot.userId() == userId)
                dao->deleteUserSessionSnapshotByUserSessionId(snapshot.userSessionId());
        }
    });
}

} // namespace engine_impl

#include "moc_UserSessionSnapshotEngineImpl.cpp"
