#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The user whose password was set.
class SetUserPasswordResponse
    : public ResponseMessage<SetUserPasswordResponse, NetworkMessageType::SetUserPasswordResponse,
                             Field<"m_userId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
};

} // namespace client_server_protocol
