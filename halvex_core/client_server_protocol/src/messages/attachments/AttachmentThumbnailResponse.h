/*
 * Declares the answer to AttachmentThumbnailRequest: the attachment id, the stored image bytes and
 * the usual response error; both are registered in the transfer group.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The stored thumbnail image of an attachment.
class AttachmentThumbnailResponse
    : public ResponseMessage<
          AttachmentThumbnailResponse, NetworkMessageType::AttachmentThumbnailResponse,
          Field<"m_attachmentId", Int64Entry>, Field<"m_thumbnailImageData", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    // The image bytes use AsLength in the field list, as in SetAttachmentThumbnailRequest.
    QByteArray thumbnailImageData() const { return value<"m_thumbnailImageData">(); }
};

} // namespace client_server_protocol
