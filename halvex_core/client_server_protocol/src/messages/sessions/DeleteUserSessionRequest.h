#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Ends the session with this id hash; the session id itself never travels.
class DeleteUserSessionRequest
    : public RequestMessage<DeleteUserSessionRequest, NetworkMessageType::DeleteUserSessionRequest,
                            Field<"m_userSessionIdHash", BytesEntry, Label<"userSessionIdHash">>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.decodeFailureLog = DecodeFailureLog::ReaderErrorText};
    QByteArray userSessionIdHash() const { return value<"m_userSessionIdHash">(); }
};

} // namespace client_server_protocol
