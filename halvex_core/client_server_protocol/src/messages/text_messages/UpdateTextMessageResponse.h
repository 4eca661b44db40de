#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The id of the edited text message; -1 when none was edited.
class UpdateTextMessageResponse
    : public ResponseMessage<UpdateTextMessageResponse,
                             NetworkMessageType::UpdateTextMessageResponse,
                             Field<"m_updatedTextMessageId", Int64Entry, NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 updatedTextMessageId() const { return value<"m_updatedTextMessageId">(); }
};

} // namespace client_server_protocol
