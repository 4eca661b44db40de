#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks for at most m_dataChunkLength bytes of a file from an offset. The
// length is carried as sent; its handler bounds it. An older client that
// sends no length gets 1000 KiB.
class AttachmentChunkRequest
    : public RequestMessage<
          AttachmentChunkRequest, NetworkMessageType::AttachmentChunkRequest,
          Field<"m_attachmentId", Int64Entry>, Field<"m_dataChunkOffset", Int64Entry>,
          Field<"m_dataChunkLength", Int32Entry, WhenCountAtLeast<4>, AbsentValue<1000 * 1024>>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    qint64 dataChunkOffset() const { return value<"m_dataChunkOffset">(); }
    int dataChunkLength() const { return value<"m_dataChunkLength">(); }
};

} // namespace client_server_protocol
