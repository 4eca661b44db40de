#pragma once

#include "RequestHandler.h"

#include "messages/attachments/AttachmentChunkRequest.h"

namespace network_message_processor_impl {

// Reads one chunk of an attachment's file for a download. A read hands out at most
// AttachmentFileStorage::maxReadChunkSize bytes, whatever the client asks for,
// so that one request holds the main thread only briefly.
class AttachmentChunkRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::AttachmentChunkRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
