/*
 * Declares the rename request, registered in the attachment group and paired with
 * RenameAttachmentResponse for error answers.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Gives an attachment another file name.
class RenameAttachmentRequest
    : public RequestMessage<RenameAttachmentRequest, NetworkMessageType::RenameAttachmentRequest,
                            Field<"m_attachmentId", Int64Entry>,
                            Field<"m_attachmentFileName", StringEntry>>
{
public:
    // Setting showsRequestId to false keeps the request id out of the log line.
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    // The new name is returned as carried, with no check in this class.
    QString attachmentFileName() const { return value<"m_attachmentFileName">(); }
};

} // namespace client_server_protocol
