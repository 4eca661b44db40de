/*
 * Declares the answer to SetServerSslOptionsRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It adds no fields and carries only what ResponseMessage provides.
class SetServerSslOptionsResponse
    : public ResponseMessage<SetServerSslOptionsResponse,
                             NetworkMessageType::SetServerSslOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
