#pragma once

#include "user_to_room_relations/UserToRoomRelationProperties.h"

namespace persistent_data_entities {

// A user's membership of a room with the member's own settings.
class UserToRoomRelation
{
public:
    // The null relation.
    UserToRoomRelation() = default;
    UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties &properties)
        : m_isNull(false)
        , m_userId(userId)
        , m_roomId(roomId)
        , m_properties(properties)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const UserToRoomRelationProperties &properties() const { return m_properties; }

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    UserToRoomRelationProperties m_properties;
};

} // namespace persistent_data_entities
