#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The last modification of each message of a room within the requested id
// range. The range travels as its two ids and reads back as a real range.
class TextMessageIdToLastModifiedResponse
    : public ResponseWithoutErrorEntryMessage<
          TextMessageIdToLastModifiedResponse,
          NetworkMessageType::TextMessageIdToLastModifiedResponse, Field<"m_roomId", Int64Entry>,
          Field<"m_requestedTextMessageIdRange", EntityIdRangeEntries>,
          Field<"m_textMessageIdToLastModifiedMap", EntityIdToLastModifiedMapEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const persistent_data_entities::EntityIdRange &requestedTextMessageIdRange() const
    {
        return value<"m_requestedTextMessageIdRange">();
    }
    const persistent_data_entities::EntityIdToLastModifiedMap &
    textMessageIdToLastModifiedMap() const
    {
        return value<"m_textMessageIdToLastModifiedMap">();
    }
};

} // namespace client_server_protocol
