#pragma once

#include "storage/Storage.h"

#include <memory>

class QSqlDatabase;

namespace storage_impl {

class AttachmentDaoImpl;
class AttachmentDownloadTaskDaoImpl;
class AttachmentUploadTaskDaoImpl;
struct DaoImplNeeds;
class EntityIdCounterDaoImpl;
class LocalDataItemDaoImpl;
class PreparedQueryPool;
class RoomDaoImpl;
class ServerPropertyDaoImpl;
class TextMessageDaoImpl;
class UserDaoImpl;
class UserPictureDaoImpl;
class UserSessionSnapshotDaoImpl;
class UserToRoomRelationDaoImpl;

// The Storage over one SQLite database file, reached through Qt's "QSQLITE"
// driver under a connection named after the file path. A new file becomes a
// complete empty database; an existing one is opened without change.
//
// Foreign keys are enforced. Every write joins the transaction of the current
// event-loop turn, committed when control returns to the event loop or, at
// the latest, when the storage is destroyed. Main thread only.
class StorageImpl : public storage::Storage
{
    Q_OBJECT

public:
    // Creates the file's folder when missing, opens the database, checks it
    // for damage and creates every missing table and index. Throws
    // StorageException on any failure, and then leaves no connection
    // registered under the path; a damaged file (cause DatabaseDamaged, its
    // first problem logged at critical level) is left unwritten.
    StorageImpl(const QString &databaseFilePathName, QObject *parent);
    // Commits a pending transaction and closes the database.
    ~StorageImpl() override;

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
    void rollBackToSavepoint() override;

    // Older databases kept each password as its bare SHA-1 form, a key to
    // the account for whoever reads the file. Wraps every such value in its
    // slow salted hash (UserPassword; no password needed) and commits at
    // once; logs the count when there was any. Run once at start, under the
    // database lock and before the storage is shared: it takes about 5 ms
    // of CPU per user, spread over the cores, and a database with no such
    // value costs one read of the USER table. Returns the count; throws
    // StorageException.
    int wrapBarePasswordHashes();

private:
    void openDatabase();
    void checkForDamage();
    void executePragma(const QString &pragma);
    void createDaos();
    void tearDown();

    QString m_databaseFilePathName;
    std::unique_ptr<QSqlDatabase> m_sqlDatabase;
    bool m_isGuiApplication = false;
    bool m_isConnectionRegistered = false;
    std::unique_ptr<PreparedQueryPool> m_preparedQueryPool;
    std::unique_ptr<EntityIdCounterDaoImpl> m_entityIdCounterDao;
    std::unique_ptr<DaoImplNeeds> m_daoImplNeeds;
    std::unique_ptr<UserDaoImpl> m_userDao;
    std::unique_ptr<UserPictureDaoImpl> m_userPictureDao;
    std::unique_ptr<RoomDaoImpl> m_roomDao;
    std::unique_ptr<UserToRoomRelationDaoImpl> m_userToRoomRelationDao;
    std::unique_ptr<TextMessageDaoImpl> m_textMessageDao;
    std::unique_ptr<AttachmentDaoImpl> m_attachmentDao;
    std::unique_ptr<AttachmentUploadTaskDaoImpl> m_attachmentUploadTaskDao;
    std::unique_ptr<AttachmentDownloadTaskDaoImpl> m_attachmentDownloadTaskDao;
    std::unique_ptr<LocalDataItemDaoImpl> m_localDataItemDao;
    std::unique_ptr<ServerPropertyDaoImpl> m_serverPropertyDao;
    std::unique_ptr<UserSessionSnapshotDaoImpl> m_userSessionSnapshotDao;
};

} // namespace storage_impl
