/*
 * Declares the fieldless answer to MoveAttachmentToAnotherTextMessageRequest; unlike the rename
 * and delete answers, it gets no addErrorResponse pairing.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class MoveAttachmentToAnotherTextMessageResponse
    : public ResponseMessage<MoveAttachmentToAnotherTextMessageResponse,
                             NetworkMessageType::MoveAttachmentToAnotherTextMessageResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
