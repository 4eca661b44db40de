/*
 * Mirrors a UserDao: each write goes to the DAO first and is then copied into a UserHash. That
 * hash answers every read once userHash() has built it from the DAO's full user list, and clear()
 * drops it so the next call loads again.
 */
#include "storage_cache_impl/UserCache.h"

#include "storage_cache_impl/UserHash.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

UserCache::UserCache(storage::UserDao *dao)
    : m_dao(dao)
{
}

UserCache::~UserCache() = default;

qint64 UserCache::nextUserId()
{
    return m_dao->nextUserId();
}

void UserCache::insertUser(const User &user)
{
    m_dao->insertUser(user);
    // If the hash is first built here, the DAO's list already holds the new user, and
    // insertOrReplace simply replaces that entry.
    userHash()->insertOrReplace(user);
}

void UserCache::deleteUserByUserId(qint64 userId)
{
    m_dao->deleteUserByUserId(userId);
    userHash()->removeByUserId(userId);
}

void UserCache::updateUser(const User &user)
{
    m_dao->updateUser(user);
    UserHash *hash = userHash();
    if (hash->containsUserId(user.userId()))
        hash->insertOrReplace(user);
}

User UserCache::findUserByUserId(qint64 userId)
{
    return userHash()->userByUserId(userId);
}

User UserCache::findUserByUserName(const QString &userName)
{
    return userHash()->userByUserName(userName);
}

UserSet UserCache::selectAllUsers()
{
    return userHash()->userSet();
}

UserSet UserCache::selectUsersByAdminRole(bool isAdmin)
{
    return userHash()->userSet().selectByAdminRole(isAdmin);
}

void UserCache::clear()
{
    m_userHash.reset();
}

QString UserCache::toString() const
{
    // Counts without calling userHash(), so it never loads the table.
    const qsizetype count = m_userHash ? m_userHash->userSet().size() : 0;
    return QStringLiteral("UserCache[%1]").arg(count);
}

UserHash *UserCache::userHash()
{
    if (!m_userHash)
        m_userHash = std::make_unique<UserHash>(m_dao->selectAllUsers());
    return m_userHash.get();
}

} // namespace storage_cache_impl
