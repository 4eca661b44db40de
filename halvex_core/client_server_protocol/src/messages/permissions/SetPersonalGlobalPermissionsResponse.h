#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetPersonalGlobalPermissionsRequest.
class SetPersonalGlobalPermissionsResponse
    : public ResponseMessage<SetPersonalGlobalPermissionsResponse,
                             NetworkMessageType::SetPersonalGlobalPermissionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
