#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for at most m_limit of the newest crash reports.
class ServerCrashReportsRequest
    : public RequestMessage<ServerCrashReportsRequest,
                            NetworkMessageType::ServerCrashReportsRequest,
                            Field<"m_limit", Int32Entry>>
{
public:
    using Message::Message;
    int limit() const { return value<"m_limit">(); }
};

} // namespace client_server_protocol
