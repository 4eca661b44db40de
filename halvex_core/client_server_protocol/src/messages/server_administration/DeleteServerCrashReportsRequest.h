#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Deletes every crash report.
class DeleteServerCrashReportsRequest
    : public RequestMessage<DeleteServerCrashReportsRequest,
                            NetworkMessageType::DeleteServerCrashReportsRequest>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
