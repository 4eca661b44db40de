#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer to SetAttachmentThumbnailRequest.
class SetAttachmentThumbnailResponse
    : public ResponseMessage<SetAttachmentThumbnailResponse,
                             NetworkMessageType::SetAttachmentThumbnailResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
