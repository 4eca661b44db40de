#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetDirectoryServerOptionsRequest.
class SetDirectoryServerOptionsResponse
    : public ResponseMessage<SetDirectoryServerOptionsResponse,
                             NetworkMessageType::SetDirectoryServerOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
