#pragma once

#include "framework/Message.h"
#include "messages/connection/InitConnectionStatus.h"

namespace client_server_protocol {

// Whether the connection is now bound to the session asked for.
class InitConnectionResponse
    : public ResponseWithoutErrorEntryMessage<
              InitConnectionResponse, NetworkMessageType::InitConnectionResponse,
              Field<"m_status", Int8EnumEntry<InitConnectionStatus>,
                    NullValue<InitConnectionStatus::UnspecifiedError>, AsNumber>>
{
public:
    using Status = InitConnectionStatus;
    using Message::Message;
    Status status() const { return value<"m_status">(); }
};

} // namespace client_server_protocol
