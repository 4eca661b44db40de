#pragma once

#include "framework/Message.h"
#include "records/ServerHealthSerializer.h"

namespace client_server_protocol {

namespace server_health_response {

// Health bytes that do not read give the null record, which a valid health
// body never does; the response then refuses itself once the body is read.
inline HalvexServerHealth healthOrNull(const QByteArray &bytes)
{
    return ServerHealthSerializer::decode(bytes).value_or(HalvexServerHealth());
}

} // namespace server_health_response

// The server's health sample with its version and load. Older servers send
// no uptime and no counts; those are read only from a body of all 8 entries.
class ServerHealthResponse
    : public ResponseWithoutErrorEntryMessage<
          ServerHealthResponse, NetworkMessageType::ServerHealthResponse,
          Field<"m_halvexServerHealth",
                LenientBlobEntry<HalvexServerHealth, &server_health_response::healthOrNull,
                                 &ServerHealthSerializer::toByteArray>>,
          Field<"m_halvexServerVersion", StringEntry>,
          Field<"m_halvexServerMinProtocolVersion", Int16Entry>,
          Field<"m_halvexServerMaxProtocolVersion", Int16Entry>,
          Field<"m_halvexServerUptimeInMillis", Int64Entry, WhenCountAtLeast<8>>,
          Field<"m_numberOfTcpConnections", Int32Entry, WhenCountAtLeast<8>>,
          Field<"m_numberOfUserSessions", Int32Entry, WhenCountAtLeast<8>>>
{
public:
    static constexpr MessageTraits traits{.completesDecoded = true};
    using Message::Message;
    const HalvexServerHealth &halvexServerHealth() const { return value<"m_halvexServerHealth">(); }
    const QString &halvexServerVersion() const { return value<"m_halvexServerVersion">(); }
    qint16 halvexServerMinProtocolVersion() const
    {
        return value<"m_halvexServerMinProtocolVersion">();
    }
    qint16 halvexServerMaxProtocolVersion() const
    {
        return value<"m_halvexServerMaxProtocolVersion">();
    }
    qint64 halvexServerUptimeInMillis() const { return value<"m_halvexServerUptimeInMillis">(); }
    qint32 numberOfTcpConnections() const { return value<"m_numberOfTcpConnections">(); }
    qint32 numberOfUserSessions() const { return value<"m_numberOfUserSessions">(); }

    static bool completeDecoded(Values &values);
};

} // namespace client_server_protocol
