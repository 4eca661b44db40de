#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Binds a further connection to the session of an earlier login. The session
// id binds connections, so the text form shows only its size.
class InitConnectionRequest
    : public RequestMessage<InitConnectionRequest, NetworkMessageType::InitConnectionRequest,
                            Field<"m_userSessionId", BytesEntry, AsSize, Secret>>
{
public:
    using Message::Message;
    QByteArray userSessionId() const { return value<"m_userSessionId">(); }
};

} // namespace client_server_protocol
