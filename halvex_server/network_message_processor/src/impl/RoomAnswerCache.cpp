/*
 * Caches one pre-encoded RoomsByRoomIdsResponse body per room, keyed by room id, and hands each
 * requester a fresh response that shares that body. keptAnswer() builds an entry on a miss and
 * keep() stores it, evicting the oldest entries first to stay within the byte budget.
 * onEngineEvent() and forgetAll() drop entries when rooms, memberships or users change. m_answers,
 * m_keptOrder and m_keptBytes must change together; only keep(), forget() and forgetAll() touch
 * them.
 */
#include "impl/RoomAnswerCache.h"

#include "impl/PreEncodedResponse.h"

#include "messages/rooms/RoomsByRoomIdsResponse.h"

#include "FreedMemoryTrim.h"

#include "engine/Engine.h"
#include "engine/EngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomEngine.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/UserToRoomRelationCreatedEngineEvent.h"
#include "engine/UserToRoomRelationDeletedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"
#include "engine/UserToRoomRelationUpdatedEngineEvent.h"

namespace network_message_processor_impl {

using client_server_protocol::Response;
using client_server_protocol::RoomsByRoomIdsResponse;
using engine::EngineEvent;
using engine::EngineEventType;

namespace {

using PreEncodedRoomsResponse = PreEncodedResponse<RoomsByRoomIdsResponse>;

} // namespace

// Only direct children are searched. The new cache is parented to the engine, so every later call
// finds that same one.
RoomAnswerCache *RoomAnswerCache::instance(engine::Engine *engine)
{
    if (auto *found = engine->findChild<RoomAnswerCache *>(QString(), Qt::FindDirectChildrenOnly))
        return found;
    return new RoomAnswerCache(engine);
}

RoomAnswerCache::RoomAnswerCache(engine::Engine *engine)
    : QObject(engine)
    , m_engine(engine)
{
    connect(engine, &engine::Engine::engineEvent, this, &RoomAnswerCache::onEngineEvent);
    // The engine undoes a refused write without announcing each undone change.
    connect(engine, &engine::Engine::writesRolledBack, this, &RoomAnswerCache::forgetAll);
}

// The reference from keptAnswer() is used right away, before anything else can change m_answers.
Response *RoomAnswerCache::answer(int requestId, qint64 roomId)
{
    // The trim is requested on every answer for a room whose body is 256 KiB or more, not just the
    // first, so each member of a large room triggers another request.
    const Answer &kept = keptAnswer(roomId);
    // A large room's members open it together: once they have their
    // answers, the socket buffers that carried them are free.
    if (keptBytesOf(kept) >= largeAnswerBytes)
        tcp_connection::FreedMemoryTrim::request();
    return new PreEncodedRoomsResponse(requestId, kept.encodedFields, kept.rooms, kept.memberships);
}

const RoomAnswerCache::Answer &RoomAnswerCache::keptAnswer(qint64 roomId)
{
    const auto found = m_answers.constFind(roomId);
    if (found != m_answers.cend())
        return *found;
    // On a miss, the room and all its memberships are read fresh from the engine. They are encoded
    // once, with a request id of 0, because each requester's own id is supplied later in answer().
    Answer answer;
    answer.rooms = m_engine->roomEngine()->roomsByRoomIds({roomId});
    answer.memberships = m_engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(roomId);
    answer.encodedFields = client_server_protocol::SharedBodyTailPointer::create(
            PreEncodedRoomsResponse::fieldsOf(RoomsByRoomIdsResponse(0, answer.rooms, answer.memberships)));
    keep(roomId, answer);
    // Looked up again after keep() because keep() may evict other rooms, and only the stored copy
    // outlives this call.
    return m_answers.find(roomId).value();
}

qsizetype RoomAnswerCache::keptBytesOf(const Answer &answer)
{
    return answer.encodedFields->size();
}

void RoomAnswerCache::keep(qint64 roomId, const Answer &answer)
{
    // Evicts the oldest rooms until the new one fits. Example: with 63 MiB kept and a 2 MiB
    // answer, 65 MiB exceeds the 64 MiB budget, so the oldest rooms go. A single answer larger
    // than the whole budget empties the cache and is then stored anyway.
    while (!m_keptOrder.isEmpty() && m_keptBytes + keptBytesOf(answer) > maxKeptBytes)
        forget(m_keptOrder.first());
    m_answers.insert(roomId, answer);
    m_keptOrder.append(roomId);
    m_keptBytes += keptBytesOf(answer);
}

// A room that is not kept is ignored, so events about rooms never asked for cost nothing.
void RoomAnswerCache::forget(qint64 roomId)
{
    const auto found = m_answers.constFind(roomId);
    if (found == m_answers.cend())
        return;
    m_keptBytes -= keptBytesOf(*found);
    m_answers.erase(found);
    m_keptOrder.removeOne(roomId);
}

void RoomAnswerCache::forgetAll()
{
    m_answers.clear();
    m_keptOrder.clear();
    m_keptBytes = 0;
}

void RoomAnswerCache::onEngineEvent(const EngineEvent &event)
{
    // With nothing kept, no event can make anything stale, so the switch is skipped.
    if (m_answers.isEmpty())
        return;
    switch (event.type().value()) {
    case EngineEventType::RoomUpdated:
        forget(static_cast<const engine::RoomUpdatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::RoomDeleted:
        forget(static_cast<const engine::RoomDeletedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::UserToRoomRelationCreated:
        forget(static_cast<const engine::UserToRoomRelationCreatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::UserToRoomRelationUpdated:
        forget(static_cast<const engine::UserToRoomRelationUpdatedEngineEvent &>(event).roomId());
        break;
    case EngineEventType::UserToRoomRelationDeleted:
        forget(static_cast<const engine::UserToRoomRelationDeletedEngineEvent &>(event).roomId());
        break;
    // Whether the engine announces each membership a deleted user loses is
    // not this cache's to rely on.
    case EngineEventType::UserDeleted:
        forgetAll();
        break;
    default:
        break;
    }
}

} // namespace network_message_processor_impl

#include "moc_RoomAnswerCache.cpp"
