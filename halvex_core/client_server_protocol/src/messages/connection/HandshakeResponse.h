/*
 * The server's reply to a handshake. It gives the lowest and highest protocol versions the server
 * accepts, a redirect host and port, the server's id bytes and the message types it supports. The
 * last two are read only when present; the id prints in hexadecimal and the type list prints as
 * numbers.
 */
#pragma once

#include "framework/HostPortEntries.h"
#include "framework/Message.h"
#include "framework/MessageTypeListEntry.h"

namespace client_server_protocol {

// The server's protocol range, an optional redirect, its identity and the
// message types it knows.
class HandshakeResponse
    : public ResponseMessage<
              HandshakeResponse, NetworkMessageType::HandshakeResponse,
              Field<"m_minProtocolVersionSupportedByServer", Int16Entry>,
              Field<"m_maxProtocolVersionSupportedByServer", Int16Entry>,
              Field<"m_redirectHostPort", OptionalHostPortEntries>,
              Field<"m_halvexServerId", BytesEntry, WhenPresent,
                    Label<"QString(m_halvexServerId.toHex())">>,
              Field<"m_networkMessageTypesSupportedByServer", MessageTypeListEntry, WhenPresent,
                    AsTypeNumbers>>
{
public:
    using Message::Message;
    qint16 minProtocolVersionSupportedByServer() const
    {
        return value<"m_minProtocolVersionSupportedByServer">();
    }
    qint16 maxProtocolVersionSupportedByServer() const
    {
        return value<"m_maxProtocolVersionSupportedByServer">();
    }
    // Returns the decoded redirect field; the OptionalHostPortEntries codec decides what an absent
    // redirect yields.
    HostPort redirectHostPort() const { return value<"m_redirectHostPort">(); }
    QByteArray halvexServerId() const { return value<"m_halvexServerId">(); }
    QList<NetworkMessageType> networkMessageTypesSupportedByServer() const
    {
        return value<"m_networkMessageTypesSupportedByServer">();
    }
};

} // namespace client_server_protocol
