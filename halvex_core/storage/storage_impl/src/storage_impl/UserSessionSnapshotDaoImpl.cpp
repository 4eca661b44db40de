/*
 * Keeps snapshots of user sessions in USER_SESSION_SNAPSHOT, writing each session id as the
 * hexadecimal text of its bytes and turning it back into bytes when read. Loading all snapshots
 * also prunes them: all rows are read first, then a row whose id decodes to nothing is logged and
 * deleted by its key exactly as stored, while the rest are returned.
 */
#include "storage_impl/UserSessionSnapshotDaoImpl.h"

#include "prime/ByteArrayUtil.h"
#include "storage_impl/DatabaseSchema.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace storage_impl {

namespace {

constexpr char userSessionSnapshotSelectAllSql[] = "SELECT * FROM USER_SESSION_SNAPSHOT";
constexpr char userSessionSnapshotInsertSql[]
    = "INSERT INTO USER_SESSION_SNAPSHOT (USER_SESSION_ID, USER_ID, PROPERTIES, "
      "LAST_ACCESSED_BY_CLIENT_UTC_MILLIS) VALUES (?, ?, ?, ?)";
constexpr char userSessionSnapshotDeleteByIdSql[] = "DELETE FROM USER_SESSION_SNAPSHOT WHERE USER_SESSION_ID = ?";
constexpr char userSessionSnapshotDeleteAllSql[] = "DELETE FROM USER_SESSION_SNAPSHOT";

} // namespace

// A row as read, with its key as stored, so that a broken row can be deleted
// by exactly that value.
struct UserSessionSnapshotDaoImpl::StoredSnapshot
{
    QVariant storedId;
    UserSessionSnapshot snapshot;
};

UserSessionSnapshotDaoImpl::UserSessionSnapshotDaoImpl(DaoImplNeeds *daoImplNeeds)
    : DaoImplBase(daoImplNeeds, schema::userSessionSnapshotTable)
{
}

QList<UserSessionSnapshot> UserSessionSnapshotDaoImpl::allUserSessionSnapshots() const
{
    const auto rows
        = selectAll<QList<StoredSnapshot>>(STORAGE_SOURCE_PLACE, userSessionSnapshotSelectAllSql, &fromRow);
    QList<UserSessionSnapshot> snapshots;
    for (const StoredSnapshot &row : rows) {
        if (!row.snapshot.userSessionId().isEmpty()) {
            snapshots.append(row.snapshot);
            continue;
        }
        // An empty id would restore a session that anyone could claim.
        qCritical() << "Deleting user session snapshot without session id, userId:"
                    << row.snapshot.userId();
        // Binding row.storedId, the raw column value, matches the row even when its text is no
        // hexadecimal that toHex would reproduce.
        write(STORAGE_SOURCE_PLACE, userSessionSnapshotDeleteByIdSql, row.storedId);
    }
    return snapshots;
}

void UserSessionSnapshotDaoImpl::insertUserSessionSnapshot(const UserSessionSnapshot &snapshot)
{
    // toHex writes two lower-case digits per byte, so id bytes 0x0a 0xff are stored as "0aff"; the
    // delete by session id must hex the id the same way to match.
    write(STORAGE_SOURCE_PLACE, userSessionSnapshotInsertSql, snapshot.userSessionId().toHex(), snapshot.userId(),
          snapshot.properties().toByteArray(), snapshot.lastAccessedByClientUtcMillis());
}

void UserSessionSnapshotDaoImpl::deleteUserSessionSnapshotByUserSessionId(
    const QByteArray &userSessionId)
{
    write(STORAGE_SOURCE_PLACE, userSessionSnapshotDeleteByIdSql, userSessionId.toHex());
}

void UserSessionSnapshotDaoImpl::deleteAllUserSessionSnapshots()
{
    write(STORAGE_SOURCE_PLACE, userSessionSnapshotDeleteAllSql);
}

UserSessionSnapshotDaoImpl::StoredSnapshot UserSessionSnapshotDaoImpl::fromRow(const RowReader &row)
{
    const QString hexText = row.text(0);
    QByteArray userSessionId;
    // On a failed parse only a log line follows; the snapshot is built with whatever userSessionId
    // then holds.
    if (!ByteArrayUtil::fromHex(hexText.toUtf8(), &userSessionId))
        qCritical() << "Cannot parse userSessionIdStr:" << hexText;
    return {row.raw(0),
            UserSessionSnapshot(userSessionId, row.int64(1),
                                UserSessionSnapshotProperties::fromByteArray(row.bytes(2)),
                                row.int64(3))};
}

} // namespace storage_impl
