#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether the server holds the file of an attachment and its size so far.
class AttachmentFileInfoResponse
    : public ResponseWithoutErrorEntryMessage<
          AttachmentFileInfoResponse, NetworkMessageType::AttachmentFileInfoResponse,
          Field<"m_attachmentId", Int64Entry>, Field<"m_isFileExistOnServer", BoolEntry>,
          Field<"m_uploadedPartSize", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    bool isFileExistOnServer() const { return value<"m_isFileExistOnServer">(); }
    qint64 uploadedPartSize() const { return value<"m_uploadedPartSize">(); }
};

} // namespace client_server_protocol
