#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Replaces an account's password; both passwords are the plain texts typed,
// shown only by their lengths.
class SetUserPasswordRequest
    : public RequestMessage<SetUserPasswordRequest, NetworkMessageType::SetUserPasswordRequest,
                            Field<"m_userId", Int64Entry>,
                            Field<"m_currentPassword", StringEntry, AsLength, Secret>,
                            Field<"m_newPassword", StringEntry, AsLength, Secret>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    QString currentPassword() const { return value<"m_currentPassword">(); }
    QString newPassword() const { return value<"m_newPassword">(); }
};

} // namespace client_server_protocol
