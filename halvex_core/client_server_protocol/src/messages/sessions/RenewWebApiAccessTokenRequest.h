#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for a new Web API access token of a user, valid until the given time.
class RenewWebApiAccessTokenRequest
    : public RequestMessage<RenewWebApiAccessTokenRequest,
                            NetworkMessageType::RenewWebApiAccessTokenRequest,
                            Field<"m_targetUserId", Int64Entry>,
                            Field<"m_expireUtcInMillis", Int64Entry>>
{
public:
    using Message::Message;
    qint64 targetUserId() const { return value<"m_targetUserId">(); }
    qint64 expireUtcInMillis() const { return value<"m_expireUtcInMillis">(); }
};

} // namespace client_server_protocol
