#pragma once

#include "engine/RoomMessagesDeletedEngineEventOf.h"

namespace engine {

// A room was deleted with its messages and attachments; the users to tell
// are every member the room had.
class RoomDeletedEngineEvent : public RoomMessagesDeletedEngineEventOf<EngineEventType::RoomDeleted,
                                                                       PrintedAsIdListWithBlanks>
{
public:
    using RoomMessagesDeletedEngineEventOf::RoomMessagesDeletedEngineEventOf;
};

} // namespace engine
