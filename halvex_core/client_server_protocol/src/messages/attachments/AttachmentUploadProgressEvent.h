#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// How many bytes of an upload the server has written, or hashed while
// checking it.
class AttachmentUploadProgressEvent
    : public NotificationMessage<
          AttachmentUploadProgressEvent, NetworkMessageType::AttachmentUploadProgressEvent,
          Field<"m_attachmentId", Int64Entry>, Field<"m_numberOfBytesDone", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    qint64 numberOfBytesDone() const { return value<"m_numberOfBytesDone">(); }
};

} // namespace client_server_protocol
