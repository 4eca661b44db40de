/*
 * Declares the request that stores an attachment's thumbnail image. Its fieldless answer,
 * SetAttachmentThumbnailResponse, is paired with it in the transfer group.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Stores the thumbnail image of an attachment.
class SetAttachmentThumbnailRequest
    : public RequestMessage<
          SetAttachmentThumbnailRequest, NetworkMessageType::SetAttachmentThumbnailRequest,
          Field<"m_attachmentId", Int64Entry>, Field<"m_thumbnailImageData", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    // With the label isNull(), the null flag prints like any field, even for a null request,
    // instead of the Type[Null] form.
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    QByteArray thumbnailImageData() const { return value<"m_thumbnailImageData">(); }
};

} // namespace client_server_protocol
