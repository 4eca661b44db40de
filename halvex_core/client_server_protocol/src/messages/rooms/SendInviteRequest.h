#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Invites a user to a room. Known to the server, which does not act on it.
class SendInviteRequest
    : public RequestMessage<SendInviteRequest, NetworkMessageType::SendInviteRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_recipientUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 recipientUserId() const { return value<"m_recipientUserId">(); }
};

} // namespace client_server_protocol
