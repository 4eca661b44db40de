/*
 * Declares the request that moves one attachment, named by id, into another text message, named by
 * id. Its answer is the fieldless MoveAttachmentToAnotherTextMessageResponse, registered beside it
 * in the attachment group.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Attaches an attachment to another message.
class MoveAttachmentToAnotherTextMessageRequest
    : public RequestMessage<MoveAttachmentToAnotherTextMessageRequest,
                            NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest,
                            Field<"m_attachmentIdToBeMoved", Int64Entry>,
                            Field<"m_textMessageIdToMoveInto", Int64Entry>>
{
public:
    // Leaves the request id out of the text form, as the rename and delete requests do.
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 attachmentIdToBeMoved() const { return value<"m_attachmentIdToBeMoved">(); }
    qint64 textMessageIdToMoveInto() const { return value<"m_textMessageIdToMoveInto">(); }
};

} // namespace client_server_protocol
