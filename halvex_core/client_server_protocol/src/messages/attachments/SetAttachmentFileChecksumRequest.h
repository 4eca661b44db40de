#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The SHA-1 of an attachment's whole file as the client computed it.
class SetAttachmentFileChecksumRequest
    : public RequestMessage<
          SetAttachmentFileChecksumRequest, NetworkMessageType::SetAttachmentFileChecksumRequest,
          Field<"m_attachmentId", Int64Entry>, Field<"m_attachmentFileChecksum", BytesEntry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    QByteArray attachmentFileChecksum() const { return value<"m_attachmentFileChecksum">(); }
};

} // namespace client_server_protocol
