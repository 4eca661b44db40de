#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetRemoteControlEnabledRequest.
class SetRemoteControlEnabledResponse
    : public ResponseMessage<SetRemoteControlEnabledResponse,
                             NetworkMessageType::SetRemoteControlEnabledResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
