#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the latest round-trip times recorded per session.
class PingTimesRequest
    : public RequestMessage<PingTimesRequest, NetworkMessageType::PingTimesRequest,
                            Field<"m_maxPingTimesCount", Int32Entry>>
{
public:
    using Message::Message;
    qint32 maxPingTimesCount() const { return value<"m_maxPingTimesCount">(); }
};

} // namespace client_server_protocol
