#pragma once

#include "storage_cache/StorageCache.h"

#include <memory>

namespace storage_cache_impl {

class AttachmentCache;
class AttachmentDownloadTaskCache;
class AttachmentUploadTaskCache;
class LocalDataItemCache;
class RoomCache;
class ServerPropertyCache;
class TextMessageCache;
class UserCache;
class UserPictureCache;
class UserToRoomRelationCache;

// One cache per DAO of the wrapped storage (session snapshots excepted: their
// DAO is handed out unchanged). The snapshot is one LOCAL_DATA_ITEM row of
// type StorageCache: an ArgList of Int16 version 1, the text message cache's
// payload and the SHA-1 of that payload.
class StorageCacheImpl : public storage_cache::StorageCache
{
    Q_OBJECT

public:
    StorageCacheImpl(storage::Storage *storage, QObject *parent);
    // Saves the snapshot (a failure is logged), then deletes the caches and
    // the wrapped storage.
    ~StorageCacheImpl() override;

    storage::UserDao *userDao() override;
    storage::UserPictureDao *userPictureDao() override;
    storage::RoomDao *roomDao() override;
    storage::UserToRoomRelationDao *userToRoomRelationDao() override;
    storage::TextMessageDao *textMessageDao() override;
    storage::AttachmentDao *attachmentDao() override;
    storage::AttachmentUploadTaskDao *attachmentUploadTaskDao() override;
    storage::AttachmentDownloadTaskDao *attachmentDownloadTaskDao() override;
    storage::LocalDataItemDao *localDataItemDao() override;
    storage::ServerPropertyDao *serverPropertyDao() override;
    storage::UserSessionSnapshotDao *userSessionSnapshotDao() override;
    const QString &databaseFilePathName() const override;
    bool hasUncommittedWrites() const override;
    qint64 writeCount() const override;
    void beginSavepoint() override;
    void releaseSavepoint() override;
    // Every cache forgets what it remembers: which of the unit's writes
    // reached a cache is not known.
    void rollBackToSavepoint() override;

    void clearAllCaches() override;
    // "StorageCacheImpl[" + every cache's text, joined by ", " + "]"
    QString toString() const override;
    void saveSnapshot() override;

private:
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray &bytes);
    void loadFromLocalDataItem();

    storage::Storage *m_storage;
    std::unique_ptr<UserCache> m_userCache;
    std::unique_ptr<UserPictureCache> m_userPictureCache;
    std::unique_ptr<RoomCache> m_roomCache;
    std::unique_ptr<UserToRoomRelationCache> m_userToRoomRelationCache;
    std::unique_ptr<TextMessageCache> m_textMessageCache;
    std::unique_ptr<AttachmentCache> m_attachmentCache;
    std::unique_ptr<AttachmentUploadTaskCache> m_attachmentUploadTaskCache;
    std::unique_ptr<AttachmentDownloadTaskCache> m_attachmentDownloadTaskCache;
    std::unique_ptr<LocalDataItemCache> m_localDataItemCache;
    std::unique_ptr<ServerPropertyCache> m_serverPropertyCache;
};

} // namespace storage_cache_impl
