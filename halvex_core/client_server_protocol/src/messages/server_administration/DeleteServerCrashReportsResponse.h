#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to DeleteServerCrashReportsRequest.
class DeleteServerCrashReportsResponse
    : public ResponseMessage<DeleteServerCrashReportsResponse,
                             NetworkMessageType::DeleteServerCrashReportsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
