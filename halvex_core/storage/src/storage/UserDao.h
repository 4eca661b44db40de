#pragma once

#include "entity_sets/UserSet.h"
#include "users/User.h"

namespace storage {

// The USER table. A user name is unique and compared exactly (letter case
// counts); inserting a taken name or deleting a user that other rows still
// refer to throws StorageException.
class UserDao
{
public:
    virtual ~UserDao() = default;

    // 1 for the first user; never reused, also across restarts.
    virtual qint64 nextUserId() = 0;
    virtual void insertUser(const persistent_data_entities::User &user) = 0;
    virtual void deleteUserByUserId(qint64 userId) = 0;
    // Rewrites every column but the id.
    virtual void updateUser(const persistent_data_entities::User &user) = 0;
    // The null user when there is none.
    virtual persistent_data_entities::User findUserByUserId(qint64 userId) = 0;
    virtual persistent_data_entities::User findUserByUserName(const QString &userName) = 0;
    virtual persistent_data_entities::UserSet selectAllUsers() = 0;
    virtual persistent_data_entities::UserSet selectUsersByAdminRole(bool isAdmin) = 0;
};

} // namespace storage
