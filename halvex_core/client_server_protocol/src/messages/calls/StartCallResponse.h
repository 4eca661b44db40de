/*
 * The answer to StartCallRequest; it declares no fields of its own.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class StartCallResponse
    : public ResponseMessage<StartCallResponse, NetworkMessageType::StartCallResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
