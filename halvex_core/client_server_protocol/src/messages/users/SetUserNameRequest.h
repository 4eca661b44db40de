/*
 * Declares the request that renames one account, carrying the user id and the new name. Its
 * response, SetUserNameResponse, is registered by addUserAndRoomMessages rather than beside this
 * request.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Gives an account another name.
class SetUserNameRequest
    : public RequestMessage<SetUserNameRequest, NetworkMessageType::SetUserNameRequest,
                            Field<"m_userId", Int64Entry>, Field<"m_userName", StringEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    QString userName() const { return value<"m_userName">(); }
};

} // namespace client_server_protocol
