#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Resets a user's password to a temporary one that he must change.
class ForceUserToChangeItsPasswordRequest
    : public RequestMessage<ForceUserToChangeItsPasswordRequest,
                            NetworkMessageType::ForceUserToChangeItsPasswordRequest,
                            Field<"m_userId", Int64Entry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.showsRequestId = false};
    qint64 userId() const { return value<"m_userId">(); }
};

} // namespace client_server_protocol
