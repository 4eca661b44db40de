/*
 * Declares the answer to LogoutRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Its only content comes from the ResponseMessage base.
class LogoutResponse : public ResponseMessage<LogoutResponse, NetworkMessageType::LogoutResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
