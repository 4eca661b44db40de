#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the live sessions of a user.
class UserSessionInfosRequest
    : public RequestMessage<UserSessionInfosRequest, NetworkMessageType::UserSessionInfosRequest,
                            Field<"m_userId", Int64Entry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 userId() const { return value<"m_userId">(); }
};

} // namespace client_server_protocol
