/*
 * Declares the answer to a ping, a response without an error entry. It carries the client's
 * timestamp and the server's timestamp, both as 64-bit millisecond values.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Echoes the client's timestamp beside the server's clock.
class PingResponse
    : public ResponseWithoutErrorEntryMessage<
              PingResponse, NetworkMessageType::PingResponse,
              Field<"m_clientTimestampUtcInMillis", Int64Entry>,
              Field<"m_serverTimestampUtcInMillis", Int64Entry, WhenPresent>>
{
public:
    using Message::Message;
    qint64 clientTimestampUtcInMillis() const { return value<"m_clientTimestampUtcInMillis">(); }
    // Unlike the client timestamp, this field is marked WhenPresent in the field list.
    qint64 serverTimestampUtcInMillis() const { return value<"m_serverTimestampUtcInMillis">(); }
};

} // namespace client_server_protocol
