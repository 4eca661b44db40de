#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Ends the session of the connection's login.
class LogoutRequest : public RequestMessage<LogoutRequest, NetworkMessageType::LogoutRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
