#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// One checksum per room of the requester over the room's attachment pages.
class AttachmentSummaryChecksumsRequest
    : public RequestMessage<
          AttachmentSummaryChecksumsRequest, NetworkMessageType::AttachmentSummaryChecksumsRequest,
          Field<"m_attachmentsPerPage", Int32Entry, WhenCountExactly<2>, AbsentValue<10>>>
{
public:
    using Message::Message;
    qint32 attachmentsPerPage() const { return value<"m_attachmentsPerPage">(); }
};

} // namespace client_server_protocol
