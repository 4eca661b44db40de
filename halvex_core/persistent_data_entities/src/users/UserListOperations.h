#pragma once

#include "entity_sets/UserSet.h"

namespace persistent_data_entities {

// Finds users whose user name or, failing that, display name contains the
// trimmed phrase, ignoring case; earlier matches first, then by id.
QList<User> searchUsers(const UserSet &users, const QString &searchPhrase, int maxCount);

// Withholds the password hashes before users leave the server.
void clearPasswordHashes(QList<User> &users);

// Withholds the personal details of every user but the listed ones; the
// permissions and the two account flags stay, and one empty e-mail address
// takes the place of the addresses.
void clearPersonalDetails(QList<User> &users, const QList<qint64> &exceptUserIds);

} // namespace persistent_data_entities
