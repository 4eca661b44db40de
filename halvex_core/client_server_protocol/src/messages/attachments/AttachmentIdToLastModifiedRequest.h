#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The last-modified time of every attachment of a room within an id range.
class AttachmentIdToLastModifiedRequest
    : public RequestMessage<
          AttachmentIdToLastModifiedRequest, NetworkMessageType::AttachmentIdToLastModifiedRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_attachmentIdRange", EntityIdRangeEntries>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    EntityIdRange attachmentIdRange() const { return value<"m_attachmentIdRange">(); }
};

} // namespace client_server_protocol
