#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetAttachmentFileChecksumRequest.
class SetAttachmentFileChecksumResponse
    : public ResponseMessage<SetAttachmentFileChecksumResponse,
                             NetworkMessageType::SetAttachmentFileChecksumResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
