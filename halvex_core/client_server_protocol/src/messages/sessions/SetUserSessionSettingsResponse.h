/*
 * Declares the answer to SetUserSessionSettingsRequest.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// It adds no fields and carries only what ResponseMessage provides.
class SetUserSessionSettingsResponse
    : public ResponseMessage<SetUserSessionSettingsResponse,
                             NetworkMessageType::SetUserSessionSettingsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
