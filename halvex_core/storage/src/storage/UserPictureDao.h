#pragma once

#include "users/UserPicture.h"

#include <QList>

namespace storage {

// The USER_PICTURE table: at most one picture per user, keyed by the user id.
// Picture properties are not stored; a picture reads back with defaults.
class UserPictureDao
{
public:
    virtual ~UserPictureDao() = default;

    virtual void insertUserPicture(const persistent_data_entities::UserPicture &picture) = 0;
    virtual void updateUserPicture(const persistent_data_entities::UserPicture &picture) = 0;
    virtual void deleteUserPictureByUserId(qint64 userId) = 0;
    // The null picture when the user has none.
    virtual persistent_data_entities::UserPicture findUserPictureByUserId(qint64 userId) = 0;
    // SHA-1 over (user id, last-modified) of the listed users' pictures in
    // ascending user id, each value 8 bytes little-endian; order and repeats
    // of the list do not matter. No picture gives the SHA-1 of nothing.
    virtual QByteArray usersPicturesChecksumByUsersIds(const QList<qint64> &userIds) = 0;
    // -1 when the user has no picture.
    virtual qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) = 0;
    virtual qint64 userPictureCount() = 0;
};

} // namespace storage
