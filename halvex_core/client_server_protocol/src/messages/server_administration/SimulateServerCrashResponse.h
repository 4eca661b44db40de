#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Sent, never received: the decoder and copying do not handle it.
class SimulateServerCrashResponse
    : public ResponseMessage<SimulateServerCrashResponse,
                             NetworkMessageType::SimulateServerCrashResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
