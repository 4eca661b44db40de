/*
 * Declares the fieldless answer to RenameAttachmentRequest, paired with it for error answers.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class RenameAttachmentResponse
    : public ResponseMessage<RenameAttachmentResponse, NetworkMessageType::RenameAttachmentResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
