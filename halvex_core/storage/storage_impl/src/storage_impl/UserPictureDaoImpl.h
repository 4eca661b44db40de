/*
 * Declares the access object for USER_PICTURE: one row per user id, written and read through
 * DaoImplBase, plus a SHA-1 checksum over ids and last-modified times and a count of the rows.
 */
#pragma once

#include "storage/UserPictureDao.h"
#include "storage_impl/DaoImplBase.h"

namespace storage_impl {

// UserPictureDao over the table USER_PICTURE.
class UserPictureDaoImpl : public storage::UserPictureDao, private DaoImplBase
{
public:
    // Creates the table when missing; throws StorageException.
    explicit UserPictureDaoImpl(DaoImplNeeds *daoImplNeeds);

    void insertUserPicture(const persistent_data_entities::UserPicture &picture) override;
    void updateUserPicture(const persistent_data_entities::UserPicture &picture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    persistent_data_entities::UserPicture findUserPictureByUserId(qint64 userId) override;
    // Hashes only the listed users that have a picture row, in ascending id order.
    QByteArray usersPicturesChecksumByUsersIds(const QList<qint64> &userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

private:
    static persistent_data_entities::UserPicture fromRow(const RowReader &row);
};

} // namespace storage_impl
