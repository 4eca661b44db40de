#pragma once

#include "RequestHandler.h"

#include "messages/screen_sharing/KeyFrameForScreenSharingRequiredRequest.h"

namespace network_message_processor_impl {

// Asks a screen publisher for a key frame. Only a publisher who shares the
// room with the requester is asked: a client cannot make the server send to
// any user it names.
class KeyFrameForScreenSharingRequiredRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::KeyFrameForScreenSharingRequiredRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    client_server_protocol::Response *handle() override;
};

} // namespace network_message_processor_impl
