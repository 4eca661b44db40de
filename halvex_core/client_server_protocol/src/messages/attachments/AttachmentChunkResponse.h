/*
 * Declares the answer to AttachmentChunkRequest: the attachment id, the file offset the bytes
 * start at, and the bytes, whose text form shows only their size, followed by the usual response
 * error.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The bytes read from a file at the requested offset.
class AttachmentChunkResponse
    : public ResponseMessage<AttachmentChunkResponse, NetworkMessageType::AttachmentChunkResponse,
                             Field<"m_attachmentId", Int64Entry>, Field<"m_offset", Int64Entry>,
                             Field<"m_data", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    // Echoes the offset, so a chunk can be placed without tracking which request it answers.
    qint64 offset() const { return value<"m_offset">(); }
    QByteArray data() const { return value<"m_data">(); }
};

} // namespace client_server_protocol
