#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The created attachment; a null attachment when none could be created.
class CreateAttachmentResponse
    : public ResponseMessage<CreateAttachmentResponse, NetworkMessageType::CreateAttachmentResponse,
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
