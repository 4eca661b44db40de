#pragma once

#include "entity_sets/EntitySet.h"
#include "entity_sets/FlatSet.h"
#include "users/User.h"

namespace persistent_data_entities {

// Users in ascending order of their ids.
class UserSet : public EntitySet<User, &User::userId>
{
public:
    using EntitySet::EntitySet;

    void removeByUserId(qint64 userId) { removeKey(userId); }
    // A copy of the stored user, or a null user.
    User userByUserId(qint64 userId) const;
    FlatSet<qint64> userIds() const;
    // The users whose ids occur in the list; unknown and repeated ids add nothing.
    UserSet subsetByUserIds(const QList<qint64> &userIds) const;
    UserSet selectByAdminRole(bool isAdmin) const;

    // Only the ids, never the users' text forms: UserSet[3, 8].
    QString toString() const;
};

} // namespace persistent_data_entities
