#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the latency and jitter scores of the sessions' connections.
class PingScoresRequest
    : public RequestMessage<PingScoresRequest, NetworkMessageType::PingScoresRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
