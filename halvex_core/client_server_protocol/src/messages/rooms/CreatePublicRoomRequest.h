#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A new public room; answered with the new room's id.
class CreatePublicRoomRequest
    : public RequestMessage<CreatePublicRoomRequest, NetworkMessageType::CreatePublicRoomRequest,
                            Field<"m_roomName", StringEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    const QString &roomName() const { return value<"m_roomName">(); }
};

} // namespace client_server_protocol
