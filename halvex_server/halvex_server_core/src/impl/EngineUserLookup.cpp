/*
 * Answers the server's questions about users and rooms by passing each one to the engine's user
 * engine or its user-to-room relation engine. Nothing is kept here, so each answer reflects the
 * engine's state at the moment of the call.
 */
#include "impl/EngineUserLookup.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

#include "entity_sets/UserSet.h"
#include "users/User.h"

namespace halvex_server_core_impl {

EngineUserLookup::EngineUserLookup(engine::Engine *engine)
    : m_engine(engine)
{
}

QList<qint64> EngineUserLookup::userIdsByRoomId(qint64 roomId) const
{
    return m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
}

QList<qint64> EngineUserLookup::roomIdsByUserId(qint64 userId) const
{
    return m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
}

QList<qint64> EngineUserLookup::userIdsByMutualRooms(qint64 userId) const
{
    // The engine returns a set here; list() turns it into the QList the interface promises.
    return m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId).list();
}

QList<qint64> EngineUserLookup::administratorUserIds() const
{
    // Filters all users to those with the admin role, then collects their ids as a list.
    return m_engine->userEngine()->allUsers().selectByAdminRole(true).userIds().list();
}

bool EngineUserLookup::isAdministrator(qint64 userId) const
{
    return m_engine->userEngine()->findUserByUserId(userId).isAdmin();
}

QString EngineUserLookup::userName(qint64 userId) const
{
    return m_engine->userEngine()->findUserByUserId(userId).userName();
}

} // namespace halvex_server_core_impl

#include "moc_EngineUserLookup.cpp"
