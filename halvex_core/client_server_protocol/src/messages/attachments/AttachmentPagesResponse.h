/*
 * Declares the answer to AttachmentPagesRequest: the room id and the room's attachments as a list
 * of entity pages. It is registered in the record group, while its request is registered in the
 * attachment group.
 */
#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The attachments of a room in checksummed pages of ids.
class AttachmentPagesResponse
    : public ResponseWithoutErrorEntryMessage<
          AttachmentPagesResponse, NetworkMessageType::AttachmentPagesResponse,
          Field<"m_roomId", Int64Entry>, Field<"m_attachmentPages", EntityPageListEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    // Returns a reference to the list held by this message rather than a copy.
    const persistent_data_entities::EntityPageList &attachmentPages() const
    {
        return value<"m_attachmentPages">();
    }
};

} // namespace client_server_protocol
