#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetUserIntercomSummaryRequest.
class SetUserIntercomSummaryResponse
    : public ResponseMessage<SetUserIntercomSummaryResponse,
                             NetworkMessageType::SetUserIntercomSummaryResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
