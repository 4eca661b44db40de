#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A room setting: whether new users join the room on creation.
class SetAutoAddNewUsersToRoomRequest
    : public RequestMessage<
          SetAutoAddNewUsersToRoomRequest, NetworkMessageType::SetAutoAddNewUsersToRoomRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_autoAddNewUsersToRoom", BoolEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool autoAddNewUsersToRoom() const { return value<"m_autoAddNewUsersToRoom">(); }
};

} // namespace client_server_protocol
