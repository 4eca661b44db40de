/*
 * Answers the UserLookup questions directly from the engine's user and user-to-room-relation
 * engines, keeping no state besides the engine pointer.
 */
#include "EngineUserLookup.h"

#include "engine/Engine.h"
#include "engine/UserEngine.h"
#include "engine/UserToRoomRelationEngine.h"

namespace halvex_server_core {

EngineUserLookup::EngineUserLookup(engine::Engine *engine)
    : m_engine(engine)
{
}

QList<qint64> EngineUserLookup::userIdsByRoomId(qint64 roomId) const
{
    return m_engine->userToRoomRelationEngine()->userIdsByRoomId(roomId);
}

QList<qint64> EngineUserLookup::userIdsByMutualRooms(qint64 userId) const
{
    const persistent_data_entities::FlatSet<qint64> userIds
            = m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId);
    // The FlatSet from the relation engine becomes a list in the set's own order.
    return QList<qint64>(userIds.begin(), userIds.end());
}

QList<qint64> EngineUserLookup::administratorUserIds() const
{
    QList<qint64> result;
    // Scans every user on each call, keeping those whose isAdmin flag is set.
    for (const persistent_data_entities::User &user : m_engine->userEngine()->allUsers()) {
        if (user.isAdmin())
            result.append(user.userId());
    }
    return result;
}

QString EngineUserLookup::userName(qint64 userId) const
{
    return m_engine->userEngine()->findUserByUserId(userId).userName();
}

} // namespace halvex_server_core
