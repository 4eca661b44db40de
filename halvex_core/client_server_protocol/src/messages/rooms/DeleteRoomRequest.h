#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Deletes a room with its messages and attachments.
class DeleteRoomRequest
    : public RequestMessage<DeleteRoomRequest, NetworkMessageType::DeleteRoomRequest,
                            Field<"m_roomId", Int64Entry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
};

} // namespace client_server_protocol
