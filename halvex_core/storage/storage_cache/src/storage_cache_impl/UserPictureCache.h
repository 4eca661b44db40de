#pragma once

#include "storage/UserPictureDao.h"

namespace storage_cache_impl {

// Pictures are large and rarely read twice, so nothing is kept: every call
// goes to the wrapped DAO.
class UserPictureCache : public storage::UserPictureDao
{
public:
    // The DAO is not owned.
    explicit UserPictureCache(storage::UserPictureDao *dao);

    void insertUserPicture(const persistent_data_entities::UserPicture &picture) override;
    void updateUserPicture(const persistent_data_entities::UserPicture &picture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    persistent_data_entities::UserPicture findUserPictureByUserId(qint64 userId) override;
    QByteArray usersPicturesChecksumByUsersIds(const QList<qint64> &userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

    void clear() {}
    // Always "UserPictureCache[0]".
    QString toString() const;

private:
    storage::UserPictureDao *m_dao;
};

} // namespace storage_cache_impl
