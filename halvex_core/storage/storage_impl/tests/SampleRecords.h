/*
 * Builds sample users, rooms and user-to-room relations for the storage tests. Every value comes
 * from the id, so different rows hold different data and a column swapped in a statement shows up
 * as a difference. Tests compare what a DAO reads back with a second call made with the same
 * arguments.
 */
#pragma once

#include "rooms/Room.h"
#include "user_to_room_relations/UserToRoomRelation.h"
#include "users/User.h"

#include <QString>

// Records with every field set, so that a column mixed up in a statement
// shows as a difference.
inline persistent_data_entities::User sampleUser(qint64 userId, const QString &userName,
                                                 bool isAdmin = false)
{
    // The password is the user name itself, hashed; the times are 1000 + id and 2000 + id, so user
    // 3 gets 1003 and 2003.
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

// Named "Room <id>", with times 3000 + id and 4000 + id; self-adding is always allowed.
inline persistent_data_entities::Room sampleRoom(qint64 roomId,
                                                 persistent_data_entities::RoomType type
                                                 = persistent_data_entities::RoomType::Public)
{
    persistent_data_entities::RoomProperties properties;
    properties.setCanUserSelfAddToThisRoom(true);
    return persistent_data_entities::Room(roomId, type, QStringLiteral("Room %1").arg(roomId),
                                          properties, 3000 + roomId, 4000 + roomId);
}

inline persistent_data_entities::UserToRoomRelation sampleRelation(qint64 userId, qint64 roomId,
                                                                   bool isModerator = false)
{
    // Pinned is always set; only the moderator flag varies.
    persistent_data_entities::UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    properties.setPinned(true);
    return persistent_data_entities::UserToRoomRelation(userId, roomId, properties);
}
