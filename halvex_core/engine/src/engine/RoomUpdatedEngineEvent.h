/*
 * Carries only the changed room's id, so listeners such as the display-name watcher read the room
 * again themselves.
 */
#pragma once

#include "engine/EngineEventOf.h"

namespace engine {

// A room was changed.
class RoomUpdatedEngineEvent
    : public EngineEventOf<EngineEventType::RoomUpdated, EngineEventField<"m_roomId", qint64>>
{
public:
    using EngineEventOf::EngineEventOf;

    qint64 roomId() const { return field<0>(); }
};

} // namespace engine
