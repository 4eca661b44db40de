#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The id of the created text message; -1 when none was created.
class CreateTextMessageResponse
    : public ResponseMessage<CreateTextMessageResponse,
                             NetworkMessageType::CreateTextMessageResponse,
                             Field<"m_createdTextMessageId", Int64Entry, NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 createdTextMessageId() const { return value<"m_createdTextMessageId">(); }
};

} // namespace client_server_protocol
