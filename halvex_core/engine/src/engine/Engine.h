#pragma once

#include "storage/StorageFailureCause.h"

#include <QObject>
#include <QString>

namespace storage {
class Storage;
}

namespace engine {

class AttachmentDownloadTaskEngine;
class AttachmentEngine;
class AttachmentUploadTaskEngine;
class EngineEvent;
class LocalDataItemEngine;
class RoomEngine;
class ServerPropertyEngine;
class TextMessageEngine;
class UserEngine;
class UserPictureEngine;
class UserSessionSnapshotEngine;
class UserToRoomRelationEngine;

// The one way to read and change persistent data under the business rules:
// one sub-engine per entity over one storage, and one signal that announces
// every change any sub-engine makes.
//
// Main thread only. engineEvent is delivered synchronously, and the event
// lives only during the emission, so a listener copies what it keeps and
// never connects with a queued connection. A slot may change data itself; the
// events of its changes are delivered before its own emission returns.
//
// An operation that writes several rows (deleting a user or a room, clearing
// a history, saving a batch of messages, ...) is all or nothing: it runs in a
// savepoint of the turn's transaction, and its events are delivered once it
// has succeeded, after its last write, so a slot sees its whole outcome. When
// it throws StorageException, none of its writes stay, none of its events are
// delivered, and the turn's other writes are committed as usual.
class Engine : public QObject
{
    Q_OBJECT

public:
    explicit Engine(QObject *parent);
    ~Engine() override;

    // The engine over the storage, which it takes over: deleting the engine
    // deletes the storage (before the sub-engines).
    static Engine *create(storage::Storage *storage, QObject *parent);

    // Never null, and the same for the engine's whole life.
    virtual UserEngine *userEngine() = 0;
    virtual UserPictureEngine *userPictureEngine() = 0;
    virtual RoomEngine *roomEngine() = 0;
    virtual UserToRoomRelationEngine *userToRoomRelationEngine() = 0;
    virtual TextMessageEngine *textMessageEngine() = 0;
    virtual AttachmentEngine *attachmentEngine() = 0;
    virtual AttachmentUploadTaskEngine *attachmentUploadTaskEngine() = 0;
    virtual AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() = 0;
    virtual LocalDataItemEngine *localDataItemEngine() = 0;
    // The storage's database path, unchanged.
    virtual QString databaseFilePathName() = 0;
    virtual ServerPropertyEngine *serverPropertyEngine() = 0;
    virtual UserSessionSnapshotEngine *userSessionSnapshotEngine() = 0;
    // Whether changes of this event-loop turn still wait for their commit:
    // until writesCommitted or writesRolledBack, a crash would lose them.
    virtual bool hasUncommittedWrites() const = 0;
    // The storage's count of write statements so far: the same before and
    // after a piece of work that wrote nothing.
    virtual qint64 writeCount() const = 0;

signals:
    void engineEvent(const engine::EngineEvent &event);
    // The storage's commit of a turn's changes, and its failure: the changes
    // announced since the last of these two are then stored, or lost for the
    // cause given.
    void writesCommitted();
    void writesRolledBack(storage::StorageFailureCause cause);
};

} // namespace engine
