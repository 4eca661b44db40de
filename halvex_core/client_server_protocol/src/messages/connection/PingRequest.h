#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Keeps a connection alive and reports the round trip the client measured last.
class PingRequest
    : public RequestMessage<PingRequest, NetworkMessageType::PingRequest,
                            Field<"m_clientTimestampUtcInMillis", Int64Entry>,
                            Field<"m_previousRoundTripTimeInMillis", Int16Entry, WhenPresent>>
{
public:
    using Message::Message;
    qint64 clientTimestampUtcInMillis() const { return value<"m_clientTimestampUtcInMillis">(); }
    qint16 previousRoundTripTimeInMillis() const
    {
        return value<"m_previousRoundTripTimeInMillis">();
    }
};

} // namespace client_server_protocol
