/*
 * Builds the engine that owns one storage and all the sub-engines, and forwards their events and
 * the storage's commit signals. The constructor's initializer list first makes the storage a
 * child, then creates each sub-engine in member declaration order through createSubEngine.
 * createSubEngine also connects each sub-engine's engineEvent to emitEngineEvent. The accessors
 * only return the stored pointers or ask the storage.
 */
#include "engine_impl/EngineImpl.h"

#include "engine_impl/AttachmentDownloadTaskEngineImpl.h"
#include "engine_impl/AttachmentEngineImpl.h"
#include "engine_impl/AttachmentUploadTaskEngineImpl.h"
#include "engine_impl/LocalDataItemEngineImpl.h"
#include "engine_impl/RoomEngineImpl.h"
#include "engine_impl/ServerPropertyEngineImpl.h"
#include "engine_impl/TextMessageEngineImpl.h"
#include "engine_impl/UserEngineImpl.h"
#include "engine_impl/UserPictureEngineImpl.h"
#include "engine_impl/UserSessionSnapshotEngineImpl.h"
#include "engine_impl/UserToRoomRelationEngineImpl.h"

#include "storage/Storage.h"

namespace engine_impl {

namespace {

// Runs inside the initializer list, so the storage's parent is set before any sub-engine is built.
// m_storage must stay declared before the sub-engine members for this order to hold.
storage::Storage *adopted(storage::Storage *storage, QObject *parent)
{
    storage->setParent(parent);
    return storage;
}

} // namespace

// The storage becomes a child first, so that it is deleted before the
// sub-engines; each sub-engine is connected before the next one exists.
EngineImpl::EngineImpl(storage::Storage *storage, QObject *parent)
    : Engine(parent)
    , m_storage(adopted(storage, this))
    , m_userEngine(createSubEngine<UserEngineImpl>())
    , m_userPictureEngine(createSubEngine<UserPictureEngineImpl>())
    , m_roomEngine(createSubEngine<RoomEngineImpl>())
    , m_userToRoomRelationEngine(createSubEngine<UserToRoomRelationEngineImpl>())
    , m_textMessageEngine(createSubEngine<TextMessageEngineImpl>())
    , m_attachmentEngine(createSubEngine<AttachmentEngineImpl>())
    , m_attachmentUploadTaskEngine(createSubEngine<AttachmentUploadTaskEngineImpl>())
    , m_attachmentDownloadTaskEngine(createSubEngine<AttachmentDownloadTaskEngineImpl>())
    , m_localDataItemEngine(createSubEngine<LocalDataItemEngineImpl>())
    , m_serverPropertyEngine(createSubEngine<ServerPropertyEngineImpl>())
    , m_userSessionSnapshotEngine(createSubEngine<UserSessionSnapshotEngineImpl>())
{
    // Commit and rollback are reported by the storage, not by any sub-engine, and are re-emitted
    // as the engine's own signals.
    connect(m_storage, &storage::Storage::writesCommitted, this, &Engine::writesCommitted);
    connect(m_storage, &storage::Storage::writesRolledBack, this, &Engine::writesRolledBack);
}

EngineImpl::~EngineImpl() = default;

// Each sub-engine is built over the storage with this engine as its parent. SubEngineImpl must
// declare an engineEvent signal taking an EngineEvent. It is called from the initializer list and
// reads m_storage, which is already set by then.
template<typename SubEngineImpl> SubEngineImpl *EngineImpl::createSubEngine()
{
    auto *subEngine = new SubEngineImpl(m_storage, this);
    connect(subEngine, &SubEngineImpl::engineEvent, this, &EngineImpl::emitEngineEvent);
    return subEngine;
}

engine::UserEngine *EngineImpl::userEngine()
{
    return m_userEngine;
}

engine::UserPictureEngine *EngineImpl::userPictureEngine()
{
    return m_userPictureEngine;
}

engine::RoomEngine *EngineImpl::roomEngine()
{
    return m_roomEngine;
}

engine::UserToRoomRelationEngine *EngineImpl::userToRoomRelationEngine()
{
    return m_userToRoomRelationEngine;
}

engine::TextMessageEngine *EngineImpl::textMessageEngine()
{
    return m_textMessageEngine;
}

engine::AttachmentEngine *EngineImpl::attachmentEngine()
{
    return m_attachmentEngine;
}

engine::AttachmentUploadTaskEngine *EngineImpl::attachmentUploadTaskEngine()
{
    return m_attachmentUploadTaskEngine;
}

engine::AttachmentDownloadTaskEngine *EngineImpl::attachmentDownloadTaskEngine()
{
    return m_attachmentDownloadTaskEngine;
}

engine::LocalDataItemEngine *EngineImpl::localDataItemEngine()
{
    return m_localDataItemEngine;
}

QString EngineImpl::databaseFilePathName()
{
    return m_storage->databaseFilePathName();
}

bool EngineImpl::hasUncommittedWrites() const
{
    return m_storage->hasUncommittedWrites();
}

qint64 EngineImpl::writeCount() const
{
    return m_storage->writeCount();
}

engine::ServerPropertyEngine *EngineImpl::serverPropertyEngine()
{
    return m_serverPropertyEngine;
}

engine::UserSessionSnapshotEngine *EngineImpl::userSessionSnapshotEngine()
{
    return m_userSessionSnapshotEngine;
}

// The slot for every sub-engine's engineEvent, so listeners connect once to the engine instead of
// to each sub-engine.
void EngineImpl::emitEngineEvent(const engine::EngineEvent &event)
{
    emit engineEvent(event);
}

} // namespace engine_impl

#include "moc_EngineImpl.cpp"
