#pragma once

#include "storage/UserDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// UserDao over the table USER.
class UserDaoImpl : public storage::UserDao, private DaoImplBase
{
public:
    // Creates the table and its indexes when missing; throws StorageException.
    explicit UserDaoImpl(DaoImplNeeds *daoImplNeeds);

    qint64 nextUserId() override;
    void insertUser(const persistent_data_entities::User &user) override;
    void deleteUserByUserId(qint64 userId) override;
    void updateUser(const persistent_data_entities::User &user) override;
    persistent_data_entities::User findUserByUserId(qint64 userId) override;
    persistent_data_entities::User findUserByUserName(const QString &userName) override;
    persistent_data_entities::UserSet selectAllUsers() override;
    persistent_data_entities::UserSet selectUsersByAdminRole(bool isAdmin) override;

    // Wraps every stored bare SHA-1 form of a password (older databases) in
    // its slow salted hash, in the turn's transaction; returns the count.
    int wrapBareSha1PasswordHashes();

private:
    static persistent_data_entities::User fromRow(const RowReader &row);
};

} // namespace storage_impl
