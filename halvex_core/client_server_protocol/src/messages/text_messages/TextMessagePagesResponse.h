#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The text messages of a room in checksummed pages of ids.
class TextMessagePagesResponse
    : public ResponseWithoutErrorEntryMessage<
          TextMessagePagesResponse, NetworkMessageType::TextMessagePagesResponse,
          Field<"m_roomId", Int64Entry>, Field<"m_textMessagePages", EntityPageListEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const persistent_data_entities::EntityPageList &textMessagePages() const
    {
        return value<"m_textMessagePages">();
    }
};

} // namespace client_server_protocol
