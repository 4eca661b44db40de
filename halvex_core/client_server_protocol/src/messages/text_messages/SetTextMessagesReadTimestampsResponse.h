/*
 * Field-less answer to SetTextMessagesReadTimestampsRequest, also registered as that request's
 * error response.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class SetTextMessagesReadTimestampsResponse
    : public ResponseMessage<SetTextMessagesReadTimestampsResponse,
                             NetworkMessageType::SetTextMessagesReadTimestampsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
