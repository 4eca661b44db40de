/*
 * Answer to ClearChatHistoryRequest, with no fields beyond those ResponseMessage supplies.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class ClearChatHistoryResponse
    : public ResponseMessage<ClearChatHistoryResponse, NetworkMessageType::ClearChatHistoryResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
