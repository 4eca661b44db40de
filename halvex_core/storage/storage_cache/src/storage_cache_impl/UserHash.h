#pragma once

#include "entity_sets/UserSet.h"

#include <QHash>

namespace storage_cache_impl {

// Every user of the USER table, by id and by exact (case-sensitive) name.
// Each user in the set has one name entry, under its current name.
class UserHash
{
public:
    explicit UserHash(const persistent_data_entities::UserSet &users);

    // A user whose name changed is found under its new name only.
    void insertOrReplace(const persistent_data_entities::User &user);
    // Nothing when absent.
    void removeByUserId(qint64 userId);
    bool containsUserId(qint64 userId) const;
    // A copy, or the null user.
    persistent_data_entities::User userByUserId(qint64 userId) const;
    persistent_data_entities::User userByUserName(const QString &userName) const;
    const persistent_data_entities::UserSet &userSet() const { return m_userSet; }

private:
    persistent_data_entities::UserSet m_userSet;
    QHash<QString, qint64> m_userIdByUserName;
};

} // namespace storage_cache_impl
