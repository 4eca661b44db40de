/*
 * Keeps rooms in an id-ordered map and leaves memberships to the owning engine's user-to-room
 * relation store, which it calls on create, on delete and in every user-based query. Each write
 * that changes the room map emits one engineEvent through the owning engine only after the map and
 * the memberships are in their new state, so a handler that reads back sees the change. Only
 * findRoomByRoomId counts as a lookup.
 */
#include "engine_fakes/InMemoryRoomEngine.h"

#include "engine_fakes/InMemoryEngine.h"

#include "engine/RoomCreatedEngineEvent.h"
#include "engine/RoomDeletedEngineEvent.h"
#include "engine/RoomUpdatedEngineEvent.h"
#include "engine/UserToRoomRelationEngine.h"

using namespace persistent_data_entities;

namespace engine_fakes {

InMemoryRoomEngine::InMemoryRoomEngine(InMemoryEngine *engine)
    : RoomEngine(engine)
    , m_engine(engine)
{
}

// Returns the highest stored id plus one, not a reserved counter. With rooms 1 and 4 it gives 5 on
// every call until a room 5 is created, and after room 5 is deleted it hands out 5 again.
qint64 InMemoryRoomEngine::nextRoomId()
{
    return m_rooms.isEmpty() ? 1 : m_rooms.lastKey() + 1;
}

void InMemoryRoomEngine::createRoom(const Room &room, const UserToRoomRelationList &relations)
{
    // Replaces any room already stored under this id; no duplicate check is made.
    m_rooms.insert(room.roomId(), room);
    for (const UserToRoomRelation &relation : relations)
        m_engine->userToRoomRelationEngine()->createUserToRoomRelation(relation);
    emit m_engine->engineEvent(engine::RoomCreatedEngineEvent(room.roomId()));
}

void InMemoryRoomEngine::createPrivateRoom(qint64 userId1, qint64 userId2)
{
    const qint64 roomId = nextRoomId();
    createRoom(Room(roomId, RoomType::Private, {}, {}, 0, 0),
               {UserToRoomRelation(userId1, roomId, {}), UserToRoomRelation(userId2, roomId, {})});
}

void InMemoryRoomEngine::updateRoom(const Room &room)
{
    // An unknown id is ignored and emits nothing. A known id is replaced and announced even if the
    // room is unchanged.
    if (!m_rooms.contains(room.roomId()))
        return;
    m_rooms.insert(room.roomId(), room);
    emit m_engine->engineEvent(engine::RoomUpdatedEngineEvent(room.roomId()));
}

void InMemoryRoomEngine::deleteRoom(qint64 roomId)
{
    if (!m_rooms.contains(roomId))
        return;
    // The members are read before their relations are deleted, because afterwards the list would
    // be empty; the event hands these former members to listeners.
    const QList<qint64> members = m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
    m_engine->userToRoomRelationEngine()->deleteUserToRoomRelationsByRoomId(roomId);
    m_rooms.remove(roomId);
    emit m_engine->engineEvent(engine::RoomDeletedEngineEvent(roomId, {}, members));
}

void InMemoryRoomEngine::clearChatHistory(qint64, const TimeRange &) { }

Room InMemoryRoomEngine::findRoomByRoomId(qint64 roomId)
{
    m_engine->countLookup();
    return m_rooms.value(roomId);
}

Room InMemoryRoomEngine::findPrivateRoomByUserIds(qint64 userId1, qint64 userId2)
{
    // The pair is put in ascending order so it can be compared with the relation store's list.
    // Users 7 and 3 give {3, 7}, which matches only a private room whose member list is exactly
    // {3, 7} in that order.
    const QList<qint64> pair
        = userId1 < userId2 ? QList<qint64> {userId1, userId2} : QList<qint64> {userId2, userId1};
    for (const Room &room : std::as_const(m_rooms)) {
        if (room.roomType() == RoomType::Private
            && m_engine->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()) == pair)
            return room;
    }
    return {};
}

RoomSet InMemoryRoomEngine::roomsByRoomIds(const QList<qint64> &roomIds)
{
    QList<Room> rooms;
    for (qint64 roomId : roomIds) {
        // Unknown ids are skipped, so the result can be shorter than roomIds.
        if (m_rooms.contains(roomId))
            rooms.append(m_rooms.value(roomId));
    }
    return RoomSet(rooms);
}

RoomSet InMemoryRoomEngine::roomsByUserId(qint64 userId)
{
    return roomsByRoomIds(m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId));
}

RoomSet InMemoryRoomEngine::roomsByUserIdAndRoomType(qint64 userId, const RoomType &roomType)
{
    return roomsByUserId(userId).selectByRoomType(roomType);
}

FlatSet<qint64> InMemoryRoomEngine::roomIdsByUserIdAndRoomType(qint64 userId,
                                                               const RoomType &roomType)
{
    return roomsByUserIdAndRoomType(userId, roomType).roomIds();
}

RoomSet InMemoryRoomEngine::allRooms()
{
    return RoomSet(m_rooms.values());
}

bool InMemoryRoomEngine::privateRoomExists(qint64 userId1, qint64 userId2)
{
    return !findPrivateRoomByUserIds(userId1, userId2).isNull();
}

bool InMemoryRoomEngine::isUserRelatedToRoom(qint64 userId, qint64 roomId)
{
    return !m_engine->userToRoomRelationEngine()
                ->findUserToRoomRelationByUserIdAndRoomId(userId, roomId)
                .isNull();
}

} // namespace engine_fakes
