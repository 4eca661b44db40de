#pragma once

#include "enumerations/AttachmentState.h"
#include "framework/Message.h"

namespace client_server_protocol {

// Moves an attachment to another state; an unknown state number reads as
// Initial.
class UpdateAttachmentStateRequest
    : public RequestMessage<
          UpdateAttachmentStateRequest, NetworkMessageType::UpdateAttachmentStateRequest,
          Field<"m_attachmentId", Int64Entry>,
          Field<"m_attachmentState", Int8EnumEntry<persistent_data_entities::AttachmentState>>>
{
public:
    using Message::Message;
    qint64 attachmentId() const { return value<"m_attachmentId">(); }
    persistent_data_entities::AttachmentState attachmentState() const
    {
        return value<"m_attachmentState">();
    }
};

} // namespace client_server_protocol
