#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Appends one chunk of an upload at the end of the stored file.
class AppendAttachmentChunkRequest
    : public RequestMessage<AppendAttachmentChunkRequest,
                            NetworkMessageType::AppendAttachmentChunkRequest,
                            Field<"m_attachmentId", Int64Entry>, Field<"m_chunkOffset", Int64Entry>,
                            Field<"m_chunkData", BytesEntry, AsSize>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    qint64 chunkOffset() const { return value<"m_chunkOffset">(); }
    QByteArray chunkData() const { return value<"m_chunkData">(); }
};

} // namespace client_server_protocol
