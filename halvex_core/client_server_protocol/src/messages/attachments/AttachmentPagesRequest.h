#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The attachment pages of one room, each with its id range and checksum.
class AttachmentPagesRequest
    : public RequestMessage<
          AttachmentPagesRequest, NetworkMessageType::AttachmentPagesRequest,
          Field<"m_roomId", Int64Entry>,
          Field<"m_attachmentsPerPage", Int32Entry, WhenCountExactly<3>, AbsentValue<10>>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint32 attachmentsPerPage() const { return value<"m_attachmentsPerPage">(); }
};

} // namespace client_server_protocol
