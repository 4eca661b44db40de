#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetVoIPDeviceTokenRequest.
class SetVoIPDeviceTokenResponse
    : public ResponseMessage<SetVoIPDeviceTokenResponse,
                             NetworkMessageType::SetVoIPDeviceTokenResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
