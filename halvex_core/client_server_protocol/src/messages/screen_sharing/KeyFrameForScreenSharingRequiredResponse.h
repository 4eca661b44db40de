#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to KeyFrameForScreenSharingRequiredRequest.
class KeyFrameForScreenSharingRequiredResponse
    : public ResponseMessage<KeyFrameForScreenSharingRequiredResponse,
                             NetworkMessageType::KeyFrameForScreenSharingRequiredResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
