#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Ends or refuses a call. The call id is the calling client's own; it travels
// unchanged and prints in hexadecimal.
class EndCallRequest : public RequestMessage<EndCallRequest, NetworkMessageType::EndCallRequest,
                                             Field<"m_callId", BytesEntry>>
{
public:
    using Message::Message;
    QByteArray callId() const { return value<"m_callId">(); }
};

} // namespace client_server_protocol
