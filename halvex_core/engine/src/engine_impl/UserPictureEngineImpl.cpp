/*
 * Stores at most one picture per user and serves thumbnails from an in-memory cache. Every write
 * path first drops the cached thumbnail. It then checks that the user exists and that the picture
 * passes the thumbnailer's checks made before decoding. An accepted picture is inserted or
 * updated, and a change event is announced. Thumbnails are built on the first request and cached,
 * empty results included, until the next write for that user.
 */
#include "engine_impl/UserPictureEngineImpl.h"

#include "engine_impl/AtomicOperations.h"

#include "engine/Engine.h"
#include "engine/EntityLogTexts.h"
#include "engine/UserEngine.h"
#include "engine/UserPictureChangedEngineEvent.h"
#include "engine/UserPictureDeletedEngineEvent.h"
#include "engine_impl/UserPictureThumbnailer.h"

#include "prime/Clock.h"
#include "storage/Storage.h"
#include "storage/UserDao.h"
#include "storage/UserPictureDao.h"

#include <QDebug>

using namespace persistent_data_entities;

namespace engine_impl {

UserPictureEngineImpl::UserPictureEngineImpl(storage::Storage *storage, engine::Engine *engine)
    : UserPictureEngine(engine)
    , m_storage(storage)
    , m_engine(engine)
    , m_atomicOperations(AtomicOperations::instance(engine, storage))
{
}

bool UserPictureEngineImpl::isAccepted(qint64 userId, const QByteArray &imageData)
{
    if (m_storage->userDao()->findUserByUserId(userId).isNull()) {
        qCritical().noquote() << engine::userNotFoundText(userId);
        return false;
    }
    const QString refusal = UserPictureThumbnailer::refusalBeforeDecoding(imageData);
    if (refusal.isEmpty())
        return true;
    qCritical().noquote() << "User picture refused for userId=" + QString::number(userId) + ":"
                          << refusal;
    return false;
}

void UserPictureEngineImpl::setUserPicture(const UserPicture &picture)
{
    // The cache entry is dropped before the acceptance check, so even a refused picture clears the
    // entry. The next request then rebuilds the thumbnail from whatever picture is stored.
    m_thumbnailsByUserId.remove(picture.userId());
    if (!isAccepted(picture.userId(), picture.imageData()))
        return;
    storage::UserPictureDao *dao = m_storage->userPictureDao();
    // Whether to insert or update is decided by looking for an existing row, so one user never
    // gets a second picture row.
    if (dao->findUserPictureByUserId(picture.userId()).isNull())
        dao->insertUserPicture(picture);
    else
        dao->updateUserPicture(picture);
    m_atomicOperations->announce(this, engine::UserPictureChangedEngineEvent(picture.userId()));
}

void UserPictureEngineImpl::setUserPictureImageData(qint64 userId, const QByteArray &imageData,
                                                    const UserPictureProperties &properties)
{
    m_thumbnailsByUserId.remove(userId);
    // This check is repeated inside setUserPicture. Refusing here avoids reading the stored
    // picture for nothing.
    if (!isAccepted(userId, imageData))
        return;
    const UserPicture stored = findUserPictureByUserId(userId);
    const qint64 now = Clock::current().utcMillis();
    // The first creation time is kept across replacements, and the current time fills the other
    // timestamp. For example, a picture first stored at 1000 and replaced at 5000 is built with
    // 1000 and 5000.
    setUserPicture(UserPicture(userId, imageData, properties,
                               stored.isNull() ? now : stored.createdUtcMillis(), now));
}

void UserPictureEngineImpl::deleteUserPicture(qint64 userId)
{
    m_thumbnailsByUserId.remove(userId);
    // The deletion event is announced whether or not a picture was stored, and the user's
    // existence is not checked.
    m_storage->userPictureDao()->deleteUserPictureByUserId(userId);
    m_atomicOperations->announce(this, engine::UserPictureDeletedEngineEvent(userId));
}

UserPicture UserPictureEngineImpl::findUserPictureByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->findUserPictureByUserId(userId);
}

QByteArray UserPictureEngineImpl::userThumbnailByUserId(qint64 userId)
{
    const auto cached = m_thumbnailsByUserId.constFind(userId);
    // A cached entry is returned without checking that the user still exists.
    if (cached != m_thumbnailsByUserId.cend())
        return cached.value();
    // An unknown user gets an empty result that is not cached, so the user is looked up again on
    // every request.
    if (m_engine->userEngine()->findUserByUserId(userId).isNull())
        return {};
    const UserPicture picture = findUserPictureByUserId(userId);
    // A user without a picture, or one whose picture fails to decode, is cached as an empty
    // thumbnail.
    const QByteArray thumbnail = picture.isNull()
        ? QByteArray()
        : UserPictureThumbnailer::thumbnailOf(userId, picture.imageData());
    m_thumbnailsByUserId.insert(userId, thumbnail);
    return thumbnail;
}

QByteArray UserPictureEngineImpl::usersPicturesChecksumByUsersIds(const QList<qint64> &userIds)
{
    return m_storage->userPictureDao()->usersPicturesChecksumByUsersIds(userIds);
}

qint64 UserPictureEngineImpl::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    return m_storage->userPictureDao()->userPictureLastModifiedUtcMillisByUserId(userId);
}

qint64 UserPictureEngineImpl::userPictureCount()
{
    return m_storage->userPictureDao()->userPictureCount();
}

} // namespace engine_impl

#include "moc_UserPictureEngineImpl.cpp"
