/*
 * The empty acknowledgement of SetUserSelfRegistrationOptionsRequest, with no fields beyond what
 * ResponseMessage supplies.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetUserSelfRegistrationOptionsResponse
    : public ResponseMessage<SetUserSelfRegistrationOptionsResponse,
                             NetworkMessageType::SetUserSelfRegistrationOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
