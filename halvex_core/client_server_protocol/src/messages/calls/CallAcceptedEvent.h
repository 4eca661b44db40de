#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells the caller that the callee accepted.
class CallAcceptedEvent
    : public NotificationMessage<CallAcceptedEvent, NetworkMessageType::CallAcceptedEvent,
                                 Field<"m_callId", BytesEntry>>
{
public:
    using Message::Message;
    QByteArray callId() const { return value<"m_callId">(); }
};

} // namespace client_server_protocol
