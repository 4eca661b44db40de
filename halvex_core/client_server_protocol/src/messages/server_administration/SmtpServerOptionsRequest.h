#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the mail server options.
class SmtpServerOptionsRequest
    : public RequestMessage<SmtpServerOptionsRequest, NetworkMessageType::SmtpServerOptionsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
