#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The requested attachments that exist; the text form shows only their
// number.
class AttachmentsResponse
    : public ResponseWithoutErrorEntryMessage<AttachmentsResponse,
                                              NetworkMessageType::AttachmentsResponse,
                                              Field<"m_attachments", AttachmentSetEntry, AsSize>>
{
public:
    using Message::Message;
    const AttachmentSet &attachments() const { return value<"m_attachments">(); }
};

} // namespace client_server_protocol
