#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to DeleteUserSessionRequest.
class DeleteUserSessionResponse
    : public ResponseMessage<DeleteUserSessionResponse,
                             NetworkMessageType::DeleteUserSessionResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
