/*
 * Answers user lookups by id through the key-ordered list's binary search and builds smaller
 * UserSets from an id list or the admin flag.
 */
#include "entity_sets/UserSet.h"

namespace persistent_data_entities {

User UserSet::userByUserId(qint64 userId) const
{
    const qsizetype index = indexOfKey(userId);
    return index >= 0 ? at(index) : User();
}

FlatSet<qint64> UserSet::userIds() const
{
    return ids();
}

UserSet UserSet::subsetByUserIds(const QList<qint64> &userIds) const
{
    return subsetByIds<UserSet>(userIds);
}

UserSet UserSet::selectByAdminRole(bool isAdmin) const
{
    UserSet users;
    for (const User &user : *this) {
        if (user.isAdmin() == isAdmin)
            users.insert(user);
    }
    return users;
}

QString UserSet::toString() const
{
    QStringList ids;
    for (const User &user : *this)
        ids.append(QString::number(user.userId()));
    return QStringLiteral("UserSet[") + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace persistent_data_entities
