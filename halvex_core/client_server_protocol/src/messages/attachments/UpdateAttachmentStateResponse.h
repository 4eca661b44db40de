#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to UpdateAttachmentStateRequest; the server sends it and never
// reads one.
class UpdateAttachmentStateResponse
    : public ResponseMessage<UpdateAttachmentStateResponse,
                             NetworkMessageType::UpdateAttachmentStateResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
