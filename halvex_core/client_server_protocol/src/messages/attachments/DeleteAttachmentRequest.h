#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Deletes one attachment; allowed where its message may be deleted.
class DeleteAttachmentRequest
    : public RequestMessage<DeleteAttachmentRequest, NetworkMessageType::DeleteAttachmentRequest,
                            Field<"m_attachmentId", Int64Entry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
};

} // namespace client_server_protocol
