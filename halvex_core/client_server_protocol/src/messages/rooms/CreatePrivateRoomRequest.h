#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The private room of the requester and another user; answered with
// the room's id.
class CreatePrivateRoomRequest
    : public RequestMessage<CreatePrivateRoomRequest, NetworkMessageType::CreatePrivateRoomRequest,
                            Field<"m_userId", Int64Entry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
};

} // namespace client_server_protocol
