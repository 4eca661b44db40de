#pragma once

#include "storage/UserSessionSnapshotDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// UserSessionSnapshotDao over the table USER_SESSION_SNAPSHOT. The session id
// is stored as its lower-case hexadecimal digits, bound as bytes.
class UserSessionSnapshotDaoImpl : public storage::UserSessionSnapshotDao, private DaoImplBase
{
public:
    // Creates the table when missing; throws StorageException.
    explicit UserSessionSnapshotDaoImpl(DaoImplNeeds *daoImplNeeds);

    // A row whose id is empty or no hexadecimal text could restore no session:
    // it is logged, left out and deleted.
    QList<persistent_data_entities::UserSessionSnapshot> allUserSessionSnapshots() const override;
    void insertUserSessionSnapshot(
        const persistent_data_entities::UserSessionSnapshot &snapshot) override;
    void deleteUserSessionSnapshotByUserSessionId(const QByteArray &userSessionId) override;
    void deleteAllUserSessionSnapshots() override;

private:
    struct StoredSnapshot;

    static StoredSnapshot fromRow(const RowReader &row);
};

} // namespace storage_impl
