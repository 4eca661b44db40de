#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for the thumbnail of an attachment.
class AttachmentThumbnailRequest
    : public RequestMessage<AttachmentThumbnailRequest,
                            NetworkMessageType::AttachmentThumbnailRequest,
                            Field<"m_attachmentId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
};

} // namespace client_server_protocol
