#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A user became a member of a room.
class UserToRoomRelationCreatedEngineEvent
    : public EngineEventOf<EngineEventType::UserToRoomRelationCreated,
                           EngineEventField<"m_userId", qint64>,
                           EngineEventField<"m_roomId", qint64>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 userId() const { return field<0>(); }
    qint64 roomId() const { return field<1>(); }
};

} // namespace engine
