#pragma once

#include "framework/Message.h"
#include "records/SetAndRangeEntries.h"

namespace client_server_protocol {

// The last-modified time of every message of a room within an id range.
class TextMessageIdToLastModifiedRequest
    : public RequestMessage<TextMessageIdToLastModifiedRequest,
                            NetworkMessageType::TextMessageIdToLastModifiedRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_textMessageIdRange", EntityIdRangeEntries>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    EntityIdRange textMessageIdRange() const { return value<"m_textMessageIdRange">(); }
};

} // namespace client_server_protocol
