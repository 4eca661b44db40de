#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The self-registration options in force.
class UserSelfRegistrationOptionsRequest
    : public RequestMessage<UserSelfRegistrationOptionsRequest,
                            NetworkMessageType::UserSelfRegistrationOptionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
