#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells the members of a room that an attachment was removed.
class AttachmentDeletedEvent
    : public NotificationMessage<AttachmentDeletedEvent, NetworkMessageType::AttachmentDeletedEvent,
                                 Field<"m_attachmentId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
};

} // namespace client_server_protocol
