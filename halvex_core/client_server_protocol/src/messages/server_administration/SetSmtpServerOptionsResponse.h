/*
 * Declares the answer to SetSmtpServerOptionsRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It has no fields of its own beyond the ResponseMessage base.
class SetSmtpServerOptionsResponse
    : public ResponseMessage<SetSmtpServerOptionsResponse,
                             NetworkMessageType::SetSmtpServerOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
