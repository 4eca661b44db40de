/*
 * Declares the answer to DeleteAttachmentRequest, with no fields of its own.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class DeleteAttachmentResponse
    : public ResponseMessage<DeleteAttachmentResponse, NetworkMessageType::DeleteAttachmentResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
