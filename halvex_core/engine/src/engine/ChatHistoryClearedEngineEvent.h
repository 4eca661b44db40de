#pragma once

#include "engine/RoomMessagesDeletedEngineEventOf.h"

namespace engine {

// Messages of a room were deleted in bulk.
class ChatHistoryClearedEngineEvent
    : public RoomMessagesDeletedEngineEventOf<EngineEventType::ChatHistoryCleared,
                                              PrintedAsIdListWithoutBlanks>
{
public:
    using RoomMessagesDeletedEngineEventOf::RoomMessagesDeletedEngineEventOf;
};

} // namespace engine
