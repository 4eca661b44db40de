/*
 * Field-less answer to DeleteTextMessageRequest, also registered as that request's error response.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

class DeleteTextMessageResponse
    : public ResponseMessage<DeleteTextMessageResponse,
                             NetworkMessageType::DeleteTextMessageResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
