#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Sends a test mail through the configured mail server.
class SendTestEmailRequest
    : public RequestMessage<SendTestEmailRequest, NetworkMessageType::SendTestEmailRequest,
                            Field<"m_recipientEmailAddress", StringEntry>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    QString recipientEmailAddress() const { return value<"m_recipientEmailAddress">(); }
};

} // namespace client_server_protocol
