/*
 * Declares the concrete engine: the engine interface's accessor for each sub-engine, the storage
 * queries it passes through, and the slot that relays events.
 */
#pragma once

#include "engine/Engine.h"

namespace engine_impl {

// The engine over one storage, which becomes its child. Creates the eleven
// sub-engines as its children, each over the storage and this engine, and
// relays each one's engineEvent as its own.
class EngineImpl : public engine::Engine
{
    Q_OBJECT

public:
    // The storage must be non-null, since its parent is set at once during construction. parent
    // owns the engine in the usual QObject way.
    EngineImpl(storage::Storage *storage, QObject *parent);
    ~EngineImpl() override;

    engine::UserEngine *userEngine() override;
    engine::UserPictureEngine *userPictureEngine() override;
    engine::RoomEngine *roomEngine() override;
    engine::UserToRoomRelationEngine *userToRoomRelationEngine() override;
    engine::TextMessageEngine *textMessageEngine() override;
    engine::AttachmentEngine *attachmentEngine() override;
    engine::AttachmentUploadTaskEngine *attachmentUploadTaskEngine() override;
    engine::AttachmentDownloadTaskEngine *attachmentDownloadTaskEngine() override;
    engine::LocalDataItemEngine *localDataItemEngine() override;
    QString databaseFilePathName() override;
    engine::ServerPropertyEngine *serverPropertyEngine() override;
    engine::UserSessionSnapshotEngine *userSessionSnapshotEngine() override;
    bool hasUncommittedWrites() const override;
    qint64 writeCount() const override;

public slots:
    // Public so that createSubEngine can connect to it. Calling it directly emits engineEvent just
    // the same.
    void emitEngineEvent(const engine::EngineEvent &event);

private:
    template<typename SubEngineImpl> SubEngineImpl *createSubEngine();

    // Declared first because members are initialised in declaration order and every sub-engine is
    // built from m_storage.
    storage::Storage *m_storage;
    // Held as interface types; the concrete pointer returned by createSubEngine converts on
    // assignment.
    engine::UserEngine *m_userEngine;
    engine::UserPictureEngine *m_userPictureEngine;
    engine::RoomEngine *m_roomEngine;
    engine::UserToRoomRelationEngine *m_userToRoomRelationEngine;
    engine::TextMessageEngine *m_textMessageEngine;
    engine::AttachmentEngine *m_attachmentEngine;
    engine::AttachmentUploadTaskEngine *m_attachmentUploadTaskEngine;
    engine::AttachmentDownloadTaskEngine *m_attachmentDownloadTaskEngine;
    engine::LocalDataItemEngine *m_localDataItemEngine;
    engine::ServerPropertyEngine *m_serverPropertyEngine;
    engine::UserSessionSnapshotEngine *m_userSessionSnapshotEngine;
};

} // namespace engine_impl
