/*
 * Declares the answer to SetPresenceStatusRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It has no fields of its own beyond the ResponseMessage base.
class SetPresenceStatusResponse
    : public ResponseMessage<SetPresenceStatusResponse,
                             NetworkMessageType::SetPresenceStatusResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
