#pragma once

#include "framework/HostPortEntries.h"
#include "framework/Message.h"
#include "framework/MessageTypeListEntry.h"

namespace client_server_protocol {

// The first message of a connection: the client's protocol version, the
// address it dialled and the message types it knows (0x7F00 among them when
// it takes compressed messages).
class HandshakeRequest
    : public RequestMessage<
              HandshakeRequest, NetworkMessageType::HandshakeRequest,
              Field<"m_clientProtocolVersion", Int32Entry>,
              Field<"m_halvexServerHostPort", HostPortEntries, WhenPresent>,
              Field<"m_networkMessageTypesSupportedByClient", MessageTypeListEntry, WhenPresent,
                    AsTypeNumbers>>
{
public:
    static constexpr MessageTraits traits{.decodeFailureLog = DecodeFailureLog::ReaderErrorText};

    using Message::Message;
    qint32 clientProtocolVersion() const { return value<"m_clientProtocolVersion">(); }
    HostPort halvexServerHostPort() const { return value<"m_halvexServerHostPort">(); }
    QList<NetworkMessageType> networkMessageTypesSupportedByClient() const
    {
        return value<"m_networkMessageTypesSupportedByClient">();
    }
};

} // namespace client_server_protocol
