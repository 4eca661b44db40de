#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks whether the server holds an attachment's file and how much of it.
class AttachmentFileInfoRequest
    : public RequestMessage<AttachmentFileInfoRequest,
                            NetworkMessageType::AttachmentFileInfoRequest,
                            Field<"m_attachmentId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
};

} // namespace client_server_protocol
