/*
 * Searches lists of users and strips fields from them. searchUsers trims the phrase and gives each
 * user of the set a position: where the phrase first occurs in its user name, or in its display
 * name when the user name lacks it. It sorts the hits by that position, then by set index, and
 * copies out at most maxCount users. The two clearing functions replace each list entry in place
 * with a User rebuilt from its own fields, with one group of fields emptied. Null entries become
 * default Users.
 */
#include "users/UserListOperations.h"

#include <algorithm>
#include <utility>

namespace persistent_data_entities {

namespace {

struct SearchMatch
{
    qsizetype index;
    qsizetype position;
};

// A display-name hit ranks like a user-name hit at the same position: for phrase "an", user name
// "Joanna" gives 2, while a user "x" shown as "Anne" gives 0 and comes first.
qsizetype matchPosition(const User &user, const QString &phrase)
{
    const qsizetype position = user.userName().indexOf(phrase, 0, Qt::CaseInsensitive);
    if (position >= 0)
        return position;
    return user.displayName().indexOf(phrase, 0, Qt::CaseInsensitive);
}

UserProperties withoutPersonalDetails(const UserProperties &properties)
{
    UserProperties kept;
    kept.setPersonalGlobalPermissions(properties.personalGlobalPermissions());
    kept.setUserForcedToChangeItsPassword(properties.isUserForcedToChangeItsPassword());
    kept.setUserFromDirectoryServer(properties.isUserFromDirectoryServer());
    // Leaves a list with one empty entry rather than an empty list.
    kept.setEmailAddress(QString());
    return kept;
}

} // namespace

QList<User> searchUsers(const UserSet &users, const QString &searchPhrase, int maxCount)
{
    const QString phrase = searchPhrase.trimmed();
    // A phrase of only spaces trims to empty and, like a maxCount of zero or less, finds nobody.
    if (maxCount <= 0 || phrase.isEmpty())
        return {};
    QList<SearchMatch> matches;
    for (qsizetype i = 0; i < users.size(); ++i) {
        const qsizetype position = matchPosition(users.at(i), phrase);
        if (position >= 0)
            matches.append({i, position});
    }
    // Equal positions keep ascending ids: the set's index is the id's rank.
    std::sort(matches.begin(), matches.end(), [](const SearchMatch &a, const SearchMatch &b) {
        return std::pair(a.position, a.index) < std::pair(b.position, b.index);
    });
    QList<User> found;
    const qsizetype count = std::min<qsizetype>(matches.size(), maxCount);
    found.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        found.append(users.at(matches.at(i).index));
    return found;
}

void clearPasswordHashes(QList<User> &users)
{
    for (User &user : users) {
        if (user.isNull()) {
            user = User();
            continue;
        }
        user = User(user.userId(), user.userName(), QString(), user.status(), user.isAdmin(),
                    user.properties(), user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}

void clearPersonalDetails(QList<User> &users, const QList<qint64> &exceptUserIds)
{
    for (User &user : users) {
        if (exceptUserIds.contains(user.userId()))
            continue;
        if (user.isNull()) {
            user = User();
            continue;
        }
        user = User(user.userId(), user.userName(), user.passwordHash(), user.status(),
                    user.isAdmin(), withoutPersonalDetails(user.properties()),
                    user.createdUtcMillis(), user.lastModifiedUtcMillis());
    }
}

} // namespace persistent_data_entities
