#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells a client why a message of its own was not accepted.
class ServerErrorEvent
    : public NotificationMessage<ServerErrorEvent, NetworkMessageType::ServerErrorEvent,
                                 Field<"m_explanation", StringEntry>>
{
public:
    using Message::Message;
    QString explanation() const { return value<"m_explanation">(); }
};

} // namespace client_server_protocol
