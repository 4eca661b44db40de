#pragma once

#include "RequestHandler.h"

#include "messages/server_administration/SendTestEmailRequest.h"

namespace network_message_processor_impl {

// Sends a short mail through the stored SMTP settings to the address an
// administrator names; the answer is empty when the server took the mail,
// else the reason. The stored settings are used as they are, never stored
// ones included (no host: the mail cannot go).
class SendTestEmailRequestHandler
    : public network_message_processor::TypedRequestHandler<client_server_protocol::SendTestEmailRequest>
{
public:
    using TypedRequestHandler::TypedRequestHandler;

    void process() override;
    // The mail leaves whatever becomes of the turn's writes.
    bool writesNothing() const override { return true; }
};

} // namespace network_message_processor_impl
