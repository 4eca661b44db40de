#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetMeetingDateTimeDurationRequest.
class SetMeetingDateTimeDurationResponse
    : public ResponseMessage<SetMeetingDateTimeDurationResponse,
                             NetworkMessageType::SetMeetingDateTimeDurationResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
