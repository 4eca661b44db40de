/*
 * Carries a room id and one BoolEntry flag. Unlike the archived, pinned and muted requests, this
 * flag has no entry-count condition.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A room setting: whether members may leave the room by themselves.
class SetCanUsersSelfRemoveFromRoomRequest
    : public RequestMessage<SetCanUsersSelfRemoveFromRoomRequest,
                            NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_canUsersSelfRemoveFromRoom", BoolEntry>>
{
public:
    // Turns showsRequestId off, like the other two room setting requests.
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool canUsersSelfRemoveFromRoom() const { return value<"m_canUsersSelfRemoveFromRoom">(); }
};

} // namespace client_server_protocol
