#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer lies in the flag alone; the error never travels.
class IsUserNameAvailableResponse
    : public ResponseWithoutErrorEntryMessage<IsUserNameAvailableResponse,
                                              NetworkMessageType::IsUserNameAvailableResponse,
                                              Field<"m_isUserNameAvailable", BoolEntry>>
{
public:
    using Message::Message;
    bool isUserNameAvailable() const { return value<"m_isUserNameAvailable">(); }
};

} // namespace client_server_protocol
