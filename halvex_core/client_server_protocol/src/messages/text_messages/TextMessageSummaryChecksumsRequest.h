#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// One checksum per room of the requester over the room's message pages.
class TextMessageSummaryChecksumsRequest
    : public RequestMessage<
          TextMessageSummaryChecksumsRequest,
          NetworkMessageType::TextMessageSummaryChecksumsRequest,
          Field<"m_textMessagesPerPage", Int32Entry, WhenCountExactly<2>, AbsentValue<10>>>
{
public:
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    using Message::Message;
    qint32 textMessagesPerPage() const { return value<"m_textMessagesPerPage">(); }
};

} // namespace client_server_protocol
