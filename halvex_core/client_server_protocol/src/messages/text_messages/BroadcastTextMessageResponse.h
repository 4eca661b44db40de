/*
 * Answer to BroadcastTextMessageRequest, adding no fields to what ResponseMessage already carries.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class BroadcastTextMessageResponse
    : public ResponseMessage<BroadcastTextMessageResponse,
                             NetworkMessageType::BroadcastTextMessageResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
