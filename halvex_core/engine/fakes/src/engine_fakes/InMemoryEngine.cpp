/*
 * Wires up the in-memory engine. The constructor creates the six in-memory sub-engines and gives
 * each one this engine, so it can reach back to emit engineEvent, count lookups or call a sibling
 * store; the accessors then hand them out. Sub-engines this engine does not provide come back as
 * null, so a caller must check before dereferencing them. The storage queries report no database
 * file, no pending commit and no writes.
 */
#include "engine_fakes/InMemoryEngine.h"

#include "engine_fakes/InMemoryAttachmentEngine.h"
#include "engine_fakes/InMemoryRoomEngine.h"
#include "engine_fakes/InMemoryServerPropertyEngine.h"
#include "engine_fakes/InMemoryTextMessageEngine.h"
#include "engine_fakes/InMemoryUserEngine.h"
#include "engine_fakes/InMemoryUserToRoomRelationEngine.h"

namespace engine_fakes {

// The room store reaches the relation store only through userToRoomRelationEngine() when it
// writes, not while it is being built, so the relation store may be created after it.
InMemoryEngine::InMemoryEngine(QObject *parent)
    : Engine(parent)
    , m_userEngine(new InMemoryUserEngine(this))
    , m_roomEngine(new InMemoryRoomEngine(this))
    , m_userToRoomRelationEngine(new InMemoryUserToRoomRelationEngine(this))
    , m_textMessageEngine(new InMemoryTextMessageEngine(this))
    , m_attachmentEngine(new InMemoryAttachmentEngine(this))
    , m_serverPropertyEngine(new InMemoryServerPropertyEngine(this))
{
}

InMemoryEngine::~InMemoryEngine() = default;

engine::UserEngine *InMemoryEngine::userEngine()
{
    return m_userEngine;
}

engine::UserPictureEngine *InMemoryEngine::userPictureEngine()
{
    return nullptr;
}

engine::RoomEngine *InMemoryEngine::roomEngine()
{
    return m_roomEngine;
}

engine::UserToRoomRelationEngine *InMemoryEngine::userToRoomRelationEngine()
{
    return m_userToRoomRelationEngine;
}

engine::TextMessageEngine *InMemoryEngine::textMessageEngine()
{
    return m_textMessageEngine;
}

engine::AttachmentEngine *InMemoryEngine::attachmentEngine()
{
    return m_attachmentEngine;
}

engine::AttachmentUploadTaskEngine *InMemoryEngine::attachmentUploadTaskEngine()
{
    return nullptr;
}

engine::AttachmentDownloadTaskEngine *InMemoryEngine::attachmentDownloadTaskEngine()
{
    return nullptr;
}

engine::LocalDataItemEngine *InMemoryEngine::localDataItemEngine()
{
    return nullptr;
}

// The path is empty because no database file backs this engine.
QString InMemoryEngine::databaseFilePathName()
{
    return {};
}

bool InMemoryEngine::hasUncommittedWrites() const
{
    return false;
}

// Nothing is held for a commit here, so nothing is told apart by it.
qint64 InMemoryEngine::writeCount() const
{
    return 0;
}

engine::ServerPropertyEngine *InMemoryEngine::serverPropertyEngine()
{
    return m_serverPropertyEngine;
}

engine::UserSessionSnapshotEngine *InMemoryEngine::userSessionSnapshotEngine()
{
    return nullptr;
}

} // namespace engine_fakes

#include "moc_InMemoryEngine.cpp"
