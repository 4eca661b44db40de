#pragma once

#include "storage/UserDao.h"

#include <memory>

namespace storage_cache_impl {

class UserHash;

// The whole USER table in memory from the first use on; every read after
// that is answered from memory. The table is read whole before anything is
// kept, so a failed read leaves the cache unloaded.
class UserCache : public storage::UserDao
{
public:
    // The DAO is not owned.
    explicit UserCache(storage::UserDao *dao);
    ~UserCache() override;

    qint64 nextUserId() override;
    void insertUser(const persistent_data_entities::User &user) override;
    void deleteUserByUserId(qint64 userId) override;
    // A user that is not stored stays absent, as in the table.
    void updateUser(const persistent_data_entities::User &user) override;
    persistent_data_entities::User findUserByUserId(qint64 userId) override;
    persistent_data_entities::User findUserByUserName(const QString &userName) override;
    persistent_data_entities::UserSet selectAllUsers() override;
    persistent_data_entities::UserSet selectUsersByAdminRole(bool isAdmin) override;

    void clear();
    // "UserCache[" + the number of users (0 while unloaded) + "]"
    QString toString() const;

private:
    UserHash *userHash();

    storage::UserDao *m_dao;
    std::unique_ptr<UserHash> m_userHash;
};

} // namespace storage_cache_impl
