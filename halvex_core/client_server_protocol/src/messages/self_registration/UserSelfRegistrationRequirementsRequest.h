#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether registration is open and needs a verified e-mail address; asked
// before login.
class UserSelfRegistrationRequirementsRequest
    : public RequestMessage<UserSelfRegistrationRequirementsRequest,
                            NetworkMessageType::UserSelfRegistrationRequirementsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
