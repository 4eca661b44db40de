#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Declines the invitation of a user to a room. Known to the server, which does
// not act on it.
class DeclineInviteRequest
    : public RequestMessage<DeclineInviteRequest, NetworkMessageType::DeclineInviteRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_senderUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 senderUserId() const { return value<"m_senderUserId">(); }
};

} // namespace client_server_protocol
