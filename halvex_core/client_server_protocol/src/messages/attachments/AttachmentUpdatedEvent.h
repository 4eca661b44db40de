#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// Tells the members of a room that an attachment was changed.
class AttachmentUpdatedEvent
    : public NotificationMessage<AttachmentUpdatedEvent, NetworkMessageType::AttachmentUpdatedEvent,
                                 Field<"m_attachment", AttachmentEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::Attachment &attachment() const
    {
        return value<"m_attachment">();
    }
};

} // namespace client_server_protocol
