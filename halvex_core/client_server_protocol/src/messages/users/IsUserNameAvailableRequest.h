#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether no account has the name; asked before login by self-registration.
class IsUserNameAvailableRequest
    : public RequestMessage<IsUserNameAvailableRequest,
                            NetworkMessageType::IsUserNameAvailableRequest,
                            Field<"m_userName", StringEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
};

} // namespace client_server_protocol
