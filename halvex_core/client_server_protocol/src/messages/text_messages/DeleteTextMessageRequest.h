#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Deletes one message; also built in-process to ask whether a message may
// be deleted.
class DeleteTextMessageRequest
    : public RequestMessage<DeleteTextMessageRequest, NetworkMessageType::DeleteTextMessageRequest,
                            Field<"m_textMessageId", Int64Entry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 textMessageId() const { return value<"m_textMessageId">(); }
};

} // namespace client_server_protocol
