#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The message pages of one room, each with its id range and checksum.
class TextMessagePagesRequest
    : public RequestMessage<
          TextMessagePagesRequest, NetworkMessageType::TextMessagePagesRequest,
          Field<"m_roomId", Int64Entry>,
          Field<"m_textMessagesPerPage", Int32Entry, WhenCountExactly<3>, AbsentValue<10>>>
{
public:
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint32 textMessagesPerPage() const { return value<"m_textMessagesPerPage">(); }
};

} // namespace client_server_protocol
