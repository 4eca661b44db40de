#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A room was created with its memberships.
class RoomCreatedEngineEvent
    : public EngineEventOf<EngineEventType::RoomCreated, EngineEventField<"m_roomId", qint64>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 roomId() const { return field<0>(); }
};

} // namespace engine
