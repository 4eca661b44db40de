#pragma once

#include "users/User.h"

#include <QString>

// Records with every field set, so that a column mixed up in a statement
// shows as a difference.
inline persistent_data_entities::User sampleUser(qint64 userId, const QString &userName,
                                                 bool isAdmin = false)
{
    persistent_data_entities::UserProperties properties;
    properties.setFirstName(QStringLiteral("First ") + userName);
    properties.setEmailAddress(userName + QStringLiteral("@example.org"));
    return persistent_data_entities::User(
        userId, userName, persistent_data_entities::User::passwordHashFromPassword(userName),
        persistent_data_entities::UserStatus::Active, isAdmin, properties, 1000 + userId,
        2000 + userId);
}

// Every field of the user, the password hash included, in one comparable text.
inline QString userFields(const persistent_data_entities::User &user)
{
    return user.toString() + QStringLiteral(" hash=") + user.passwordHash();
}
