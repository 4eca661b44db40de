#pragma once

#include "framework/Message.h"
#include "messages/text_messages/ChatHistoryClearRange.h"

namespace client_server_protocol {

// Deletes the top-level messages of a room created within a time range,
// with their discussions and attachments.
class ClearChatHistoryRequest
    : public RequestMessage<ClearChatHistoryRequest, NetworkMessageType::ClearChatHistoryRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_topLevelTextMessageCreatedTimeRange",
                                  ChatHistoryClearRangeEntries, AsCreatedTimeRange>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 olderThanMillis() const
    {
        return value<"m_topLevelTextMessageCreatedTimeRange">().olderThanMillis;
    }
    TimeRange topLevelTextMessageCreatedTimeRange() const
    {
        return value<"m_topLevelTextMessageCreatedTimeRange">().createdTimeRange;
    }

    // The creation times to clear on the server's clock now. Null, with a
    // log line, when the request names no range or two; null when the age
    // reaches back beyond the clock's range.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;
};

} // namespace client_server_protocol
