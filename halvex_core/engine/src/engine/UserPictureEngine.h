#pragma once

#include "users/UserPicture.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace engine {

// The one picture a user may have, and its small JPEG thumbnail. Emits
// UserPictureChanged and UserPictureDeleted.
class UserPictureEngine : public QObject
{
public:
    explicit UserPictureEngine(QObject *parent)
        : QObject(parent)
    {
    }

    // Stores the picture with its own times, inserting or replacing; refused,
    // with a critical log line, for an unknown user or a picture too large to
    // decode safely.
    virtual void setUserPicture(const persistent_data_entities::UserPicture &picture) = 0;
    // As setUserPicture, stamped now; a replaced picture keeps its creation time.
    virtual void
    setUserPictureImageData(qint64 userId, const QByteArray &imageData,
                            const persistent_data_entities::UserPictureProperties &properties)
        = 0;
    // Emits UserPictureDeleted whether or not there was a picture.
    virtual void deleteUserPicture(qint64 userId) = 0;
    // The null picture when there is none.
    virtual persistent_data_entities::UserPicture findUserPictureByUserId(qint64 userId) = 0;
    // A 64 x 64 JPEG of the picture; empty for an unknown user, a user without
    // a picture and a picture that cannot be decoded.
    virtual QByteArray userThumbnailByUserId(qint64 userId) = 0;
    // SHA-1 over (user id, last-modified time) of the listed users' pictures.
    virtual QByteArray usersPicturesChecksumByUsersIds(const QList<qint64> &userIds) = 0;
    // -1 when the user has no picture.
    virtual qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) = 0;
    virtual qint64 userPictureCount() = 0;
};

} // namespace engine
