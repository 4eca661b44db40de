#pragma once

#include "RequestHandler.h"

#include "messages/attachments/MoveAttachmentToAnotherTextMessageRequest.h"

namespace network_message_processor_impl {

// Moves an attachment, with its file, to another message; a move that the
// engine refused is answered as a failure.
class MoveAttachmentToAnotherTextMessageRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::MoveAttachmentToAnotherTextMessageRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
