/*
 * Builds one cache object in front of each DAO of the wrapped storage and hands those caches out
 * in place of the DAOs. The session snapshot DAO, the database path, the savepoints and the write
 * counters go straight to the storage. The object owns the storage and deletes it last. The
 * storage's rolled-back and committed signals are forwarded as its own, and a rollback empties
 * every cache first. At construction the text message cache is restored from a checksummed
 * snapshot kept as a local data item, and at destruction a new snapshot is written.
 */
#include "storage_cache_impl/StorageCacheImpl.h"

#include "serialization/ArgReader.h"
#include "storage/StorageException.h"
#include "storage_cache_impl/AttachmentCache.h"
#include "storage_cache_impl/AttachmentDownloadTaskCache.h"
#include "storage_cache_impl/AttachmentUploadTaskCache.h"
#include "storage_cache_impl/LocalDataItemCache.h"
#include "storage_cache_impl/RoomCache.h"
#include "storage_cache_impl/ServerPropertyCache.h"
#include "storage_cache_impl/TextMessageCache.h"
#include "storage_cache_impl/UserCache.h"
#include "storage_cache_impl/UserPictureCache.h"
#include "storage_cache_impl/UserToRoomRelationCache.h"

#include <QCryptographicHash>
#include <QDebug>

using namespace persistent_data_entities;

namespace storage_cache_impl {

namespace {

// Written first in every snapshot; a snapshot with any other number is rejected whole.
constexpr qint16 snapshotVersion = 1;

// The SHA-1 digest of the payload, stored beside it so that a damaged snapshot is found before it
// is parsed.
QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

} // namespace

StorageCacheImpl::StorageCacheImpl(storage::Storage *storage, QObject *parent)
    : StorageCache(parent)
    , m_storage(storage)
{
    // The storage becomes a Qt child of this object. The destructor deletes it itself, and a
    // deleted child leaves its parent's child list, so it is not deleted twice.
    m_storage->setParent(this);
    m_userCache = std::make_unique<UserCache>(m_storage->userDao());
    m_userPictureCache = std::make_unique<UserPictureCache>(m_storage->userPictureDao());
    m_roomCache = std::make_unique<RoomCache>(m_storage->roomDao());
    m_userToRoomRelationCache
        = std::make_unique<UserToRoomRelationCache>(m_storage->userToRoomRelationDao());
    m_textMessageCache = std::make_unique<TextMessageCache>(m_storage->textMessageDao(), this);
    m_attachmentCache = std::make_unique<AttachmentCache>(m_storage->attachmentDao());
    m_attachmentUploadTaskCache
        = std::make_unique<AttachmentUploadTaskCache>(m_storage->attachmentUploadTaskDao());
    m_attachmentDownloadTaskCache
        = std::make_unique<AttachmentDownloadTaskCache>(m_storage->attachmentDownloadTaskDao());
    m_localDataItemCache = std::make_unique<LocalDataItemCache>(m_storage->localDataItemDao());
    m_serverPropertyCache = std::make_unique<ServerPropertyCache>(m_storage->serverPropertyDao());

    // Membership changes seen by the user-to-room cache are passed to the text message cache,
    // which is created above.
    m_userToRoomRelationCache->setMembershipsChangedListener(
        [this](const FlatSet<qint64> &userIds) { m_textMessageCache->onMembershipsChanged(userIds); });
    // Rolled-back writes were already applied to the caches; which of them
    // is not known, so all of them forget.
    connect(m_storage, &Storage::writesRolledBack, this, &StorageCacheImpl::clearAllCaches);
    // This is connected after clearAllCaches, and Qt calls slots in connection order, so listeners
    // of this object's signal find the caches already empty.
    connect(m_storage, &Storage::writesRolledBack, this, &Storage::writesRolledBack);
    connect(m_storage, &Storage::writesCommitted, this, &Storage::writesCommitted);

    // This comes last because restoring clears every cache and so needs all of them built.
    loadFromLocalDataItem();
}

StorageCacheImpl::~StorageCacheImpl()
{
    try {
        // Only StorageException is caught. The snapshot is written through the local data item
        // cache to the storage.
        saveSnapshot();
    } catch (const storage::StorageException &exception) {
        qCritical() << exception.toString();
    }
    // The caches go first: the storage's last commit may still fail, and
    // then nobody is left to be told.
    disconnect(m_storage, nullptr, this, nullptr);
    m_userCache.reset();
    m_userPictureCache.reset();
    m_roomCache.reset();
    m_userToRoomRelationCache.reset();
    m_textMessageCache.reset();
    m_attachmentCache.reset();
    m_attachmentUploadTaskCache.reset();
    m_attachmentDownloadTaskCache.reset();
    m_localDataItemCache.reset();
    m_serverPropertyCache.reset();
    // The storage is deleted after the caches, which hold raw DAO pointers taken from it.
    delete m_storage;
}

storage::UserDao *StorageCacheImpl::userDao()
{
    return m_userCache.get();
}

storage::UserPictureDao *StorageCacheImpl::userPictureDao()
{
    return m_userPictureCache.get();
}

storage::RoomDao *StorageCacheImpl::roomDao()
{
    return m_roomCache.get();
}

storage::UserToRoomRelationDao *StorageCacheImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

storage::TextMessageDao *StorageCacheImpl::textMessageDao()
{
    return m_textMessageCache.get();
}

storage::AttachmentDao *StorageCacheImpl::attachmentDao()
{
    return m_attachmentCache.get();
}

storage::AttachmentUploadTaskDao *StorageCacheImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskCache.get();
}

storage::AttachmentDownloadTaskDao *StorageCacheImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskCache.get();
}

storage::LocalDataItemDao *StorageCacheImpl::localDataItemDao()
{
    return m_localDataItemCache.get();
}

storage::ServerPropertyDao *StorageCacheImpl::serverPropertyDao()
{
    return m_serverPropertyCache.get();
}

storage::UserSessionSnapshotDao *StorageCacheImpl::userSessionSnapshotDao()
{
    // Not cached: the storage's own DAO is handed out.
    return m_storage->userSessionSnapshotDao();
}

const QString &StorageCacheImpl::databaseFilePathName() const
{
    return m_storage->databaseFilePathName();
}

bool StorageCacheImpl::hasUncommittedWrites() const
{
    return m_storage->hasUncommittedWrites();
}

qint64 StorageCacheImpl::writeCount() const
{
    return m_storage->writeCount();
}

void StorageCacheImpl::beginSavepoint()
{
    m_storage->beginSavepoint();
}

void StorageCacheImpl::releaseSavepoint()
{
    m_storage->releaseSavepoint();
}

void StorageCacheImpl::rollBackToSavepoint()
{
    m_storage->rollBackToSavepoint();
    // Writes undone by the rollback may already be in the caches, so all of them are emptied.
    clearAllCaches();
}

void StorageCacheImpl::clearAllCaches()
{
    m_userCache->clear();
    m_userPictureCache->clear();
    m_roomCache->clear();
    m_userToRoomRelationCache->clear();
    m_textMessageCache->clearAllCaches();
    m_attachmentCache->clear();
    m_attachmentUploadTaskCache->clear();
    m_attachmentDownloadTaskCache->clear();
    m_localDataItemCache->clear();
    m_serverPropertyCache->clear();
}

QString StorageCacheImpl::toString() const
{
    const QStringList texts {m_userCache->toString(),
                             m_userPictureCache->toString(),
                             m_roomCache->toString(),
                             m_userToRoomRelationCache->toString(),
                             m_textMessageCache->toString(),
                             m_attachmentCache->toString(),
                             m_attachmentUploadTaskCache->toString(),
                             m_attachmentDownloadTaskCache->toString(),
                             m_localDataItemCache->toString(),
                             m_serverPropertyCache->toString()};
    return QStringLiteral("StorageCacheImpl[") + texts.join(QStringLiteral(", "))
           + QLatin1Char(']');
}

void StorageCacheImpl::saveSnapshot()
{
    storage::LocalDataItemDao *items = localDataItemDao();
    // Removing earlier snapshots first leaves exactly one StorageCache item after the insert.
    items->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    const QByteArray bytes = toByteArray();
    const qint64 id = items->nextLocalDataItemId();
    items->insertLocalDataItem(LocalDataItem(id, LocalDataItemDataType::StorageCache, bytes));
}

QByteArray StorageCacheImpl::toByteArray() const
{
    // Only the text message cache's state goes into the snapshot. The layout is an Int16 version,
    // then the payload bytes, then the payload's 20-byte SHA-1 digest.
    const QByteArray payload = m_textMessageCache->toByteArray();
    ArgList args;
    args.appendInt16(snapshotVersion);
    args.appendByteArray(payload);
    args.appendByteArray(sha1(payload));
    return args.toByteArray();
}

bool StorageCacheImpl::fromByteArray(const QByteArray &bytes)
{
    // The caches are emptied before anything is read, and again on a payload failure, so every
    // false return leaves all caches empty rather than half restored.
    clearAllCaches();
    ArgReader reader(bytes);
    const qint16 version = reader.readInt16();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    // A snapshot written under another version, for example 2, is not read any further.
    if (version != snapshotVersion) {
        qCritical() << "Wrong serialization version:" << version << ", " << snapshotVersion
                    << "expected";
        return false;
    }
    const QByteArray payload = reader.readByteArray();
    const QByteArray digest = reader.readByteArray();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    // A payload changed by even one byte gives a different digest and is refused before the text
    // message cache parses it.
    if (sha1(payload) != digest) {
        qCritical() << "Checksum mismatch";
        return false;
    }
    if (!m_textMessageCache->fromByteArray(payload)) {
        clearAllCaches();
        return false;
    }
    return true;
}

void StorageCacheImpl::loadFromLocalDataItem()
{
    storage::LocalDataItemDao *items = localDataItemDao();
    const LocalDataItemList snapshots
        = items->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    if (snapshots.isEmpty())
        return;
    // Deleted before it is read: a snapshot is used at most once, and its
    // guards go with it.
    items->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    if (!fromByteArray(snapshots.last().data()))
        qCritical() << "Can't deserialize StorageCacheImpl, app start may slow down";
}

} // namespace storage_cache_impl

#include "moc_StorageCacheImpl.cpp"
