#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the directory server options (administrators only).
class DirectoryServerOptionsRequest
    : public RequestMessage<DirectoryServerOptionsRequest,
                            NetworkMessageType::DirectoryServerOptionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
