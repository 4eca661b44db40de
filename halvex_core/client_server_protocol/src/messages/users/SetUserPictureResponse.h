#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetUserPictureRequest.
class SetUserPictureResponse
    : public ResponseMessage<SetUserPictureResponse, NetworkMessageType::SetUserPictureResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
