/*
 * Holds the user set with a name-to-id index that insertOrReplace and removeByUserId keep
 * matching; name lookups go through the index to the set.
 */
#include "storage_cache_impl/UserHash.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

UserHash::UserHash(const UserSet &users)
{
    for (const User &user : users)
        insertOrReplace(user);
}

void UserHash::insertOrReplace(const User &user)
{
    // The old name entry goes first, so user 3 renamed from "a" to "b" leaves no entry under "a".
    const User stored = m_userSet.userByUserId(user.userId());
    if (!stored.isNull())
        m_userIdByUserName.remove(stored.userName());
    m_userSet.insert(user);
    m_userIdByUserName.insert(user.userName(), user.userId());
}

void UserHash::removeByUserId(qint64 userId)
{
    m_userSet.removeByUserId(userId);
    m_userIdByUserName.removeIf([userId](const auto &entry) { return entry.value() == userId; });
}

bool UserHash::containsUserId(qint64 userId) const
{
    return !m_userSet.userByUserId(userId).isNull();
}

User UserHash::userByUserId(qint64 userId) const
{
    return m_userSet.userByUserId(userId);
}

User UserHash::userByUserName(const QString &userName) const
{
    // An unknown name looks up id -1.
    return m_userSet.userByUserId(m_userIdByUserName.value(userName, -1));
}

} // namespace storage_cache_impl
