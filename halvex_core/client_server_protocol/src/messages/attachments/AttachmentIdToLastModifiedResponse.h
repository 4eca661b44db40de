#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The last modification of each attachment of a room within the requested
// id range. The range travels as its two ids and reads back as a real range.
class AttachmentIdToLastModifiedResponse
    : public ResponseWithoutErrorEntryMessage<
          AttachmentIdToLastModifiedResponse,
          NetworkMessageType::AttachmentIdToLastModifiedResponse, Field<"m_roomId", Int64Entry>,
          Field<"m_requestedAttachmentIdRange", EntityIdRangeEntries>,
          Field<"m_attachmentIdToLastModifiedMap", EntityIdToLastModifiedMapEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const persistent_data_entities::EntityIdRange &requestedAttachmentIdRange() const
    {
        return value<"m_requestedAttachmentIdRange">();
    }
    const persistent_data_entities::EntityIdToLastModifiedMap &attachmentIdToLastModifiedMap() const
    {
        return value<"m_attachmentIdToLastModifiedMap">();
    }
};

} // namespace client_server_protocol
