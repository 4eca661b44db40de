#pragma once

#include "storage/StorageFailureCause.h"

#include <QObject>
#include <QString>

namespace storage {

class UserDao;
class UserPictureDao;
class RoomDao;
class UserToRoomRelationDao;
class TextMessageDao;
class AttachmentDao;
class AttachmentUploadTaskDao;
class AttachmentDownloadTaskDao;
class LocalDataItemDao;
class ServerPropertyDao;
class UserSessionSnapshotDao;

// The only way to the database: one data access object per table. The SQLite
// storage and the cache in front of it implement the same interface, so every
// caller works on either.
//
// Every accessor returns a pointer owned by the storage that stays the same,
// and valid, for the storage's whole life. All use is on the thread that made
// the storage. Every DAO operation reports a database failure by throwing
// StorageException; a missing row is no failure (null record, empty result).
class Storage : public QObject
{
    Q_OBJECT

public:
    explicit Storage(QObject *parent);
    ~Storage() override;

    virtual UserDao *userDao() = 0;
    virtual UserPictureDao *userPictureDao() = 0;
    virtual RoomDao *roomDao() = 0;
    virtual UserToRoomRelationDao *userToRoomRelationDao() = 0;
    virtual TextMessageDao *textMessageDao() = 0;
    virtual AttachmentDao *attachmentDao() = 0;
    virtual AttachmentUploadTaskDao *attachmentUploadTaskDao() = 0;
    virtual AttachmentDownloadTaskDao *attachmentDownloadTaskDao() = 0;
    virtual LocalDataItemDao *localDataItemDao() = 0;
    virtual ServerPropertyDao *serverPropertyDao() = 0;
    virtual UserSessionSnapshotDao *userSessionSnapshotDao() = 0;
    // The database file path exactly as the storage was created with.
    virtual const QString &databaseFilePathName() const = 0;
    // Whether writes of this event-loop turn still wait for their commit: a
    // crash now would lose them. One of the two signals below ends the wait.
    virtual bool hasUncommittedWrites() const = 0;
    // How many write statements the storage has run since it was made: a
    // caller that compares it before and after its own work learns whether
    // that work wrote, and so whether a rollback of the turn undoes it.
    virtual qint64 writeCount() const = 0;

    // An all-or-nothing unit of writes inside the turn's transaction: the
    // writes after beginSavepoint() stay with releaseSavepoint() and are
    // undone, with nothing else of the turn, by rollBackToSavepoint(), after
    // which the storage answers as before the unit. Units do not nest.
    // Beginning and rolling back never throw; releasing throws
    // StorageException when the database refuses, and the unit may then still
    // be rolled back.
    virtual void beginSavepoint() = 0;
    virtual void releaseSavepoint() = 0;
    virtual void rollBackToSavepoint() = 0;

signals:
    // The writes of an event-loop turn are committed: a crash no longer
    // loses them, so whatever reports them may leave the process.
    void writesCommitted();
    // The writes of an event-loop turn were rolled back, for the cause given:
    // their COMMIT failed, or the database undid them itself after a failed
    // statement (the turn's later writes then start a new transaction).
    // Whatever a reader learnt from them is no longer in the database.
    void writesRolledBack(storage::StorageFailureCause cause);
};

} // namespace storage
