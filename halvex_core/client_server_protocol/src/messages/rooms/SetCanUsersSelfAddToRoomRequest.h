#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A room setting: whether users may join the room by themselves.
class SetCanUsersSelfAddToRoomRequest
    : public RequestMessage<
          SetCanUsersSelfAddToRoomRequest, NetworkMessageType::SetCanUsersSelfAddToRoomRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_canUsersSelfAddToRoom", BoolEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool canUsersSelfAddToRoom() const { return value<"m_canUsersSelfAddToRoom">(); }
};

} // namespace client_server_protocol
