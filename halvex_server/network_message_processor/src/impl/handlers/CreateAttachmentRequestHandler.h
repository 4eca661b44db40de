#pragma once

#include "RequestHandler.h"

#include "messages/attachments/CreateAttachmentRequest.h"

namespace engine {
class Engine;
}

namespace persistent_data_entities {
class TextMessage;
}

namespace network_message_processor_impl {

// Creates the record of a file for a message, which the client then uploads.
class CreateAttachmentRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::CreateAttachmentRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;

    // The message that receives the file: the one named, or for id -1 the
    // requester's latest message in the room. The permission rule judges
    // the same message.
    static persistent_data_entities::TextMessage
    targetTextMessage(engine::Engine *engine, const client_server_protocol::CreateAttachmentRequest &request,
                      qint64 requesterUserId);
};

} // namespace network_message_processor_impl
