/*
 * Forwards every UserPictureDao call to the wrapped DAO and returns its answer unchanged. Nothing
 * is stored, so clear() has nothing to drop and toString() reports zero entries.
 */
#include "storage_cache_impl/UserPictureCache.h"

using namespace persistent_data_entities;

namespace storage_cache_impl {

UserPictureCache::UserPictureCache(storage::UserPictureDao *dao)
    : m_dao(dao)
{
}

void UserPictureCache::insertUserPicture(const UserPicture &picture)
{
    m_dao->insertUserPicture(picture);
}

void UserPictureCache::updateUserPicture(const UserPicture &picture)
{
    m_dao->updateUserPicture(picture);
}

void UserPictureCache::deleteUserPictureByUserId(qint64 userId)
{
    m_dao->deleteUserPictureByUserId(userId);
}

UserPicture UserPictureCache::findUserPictureByUserId(qint64 userId)
{
    return m_dao->findUserPictureByUserId(userId);
}

// The checksum is not kept either; each call asks the DAO again.
QByteArray UserPictureCache::usersPicturesChecksumByUsersIds(const QList<qint64> &userIds)
{
    return m_dao->usersPicturesChecksumByUsersIds(userIds);
}

qint64 UserPictureCache::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    return m_dao->userPictureLastModifiedUtcMillisByUserId(userId);
}

qint64 UserPictureCache::userPictureCount()
{
    return m_dao->userPictureCount();
}

QString UserPictureCache::toString() const
{
    // A constant, as there is no count to report.
    return QStringLiteral("UserPictureCache[0]");
}

} // namespace storage_cache_impl
