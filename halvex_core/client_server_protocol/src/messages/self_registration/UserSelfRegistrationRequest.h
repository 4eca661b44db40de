#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Registers an account before login. The password is the plain text typed,
// shown only by its length; the code is the one from the verification mail.
class UserSelfRegistrationRequest
    : public RequestMessage<
          UserSelfRegistrationRequest, NetworkMessageType::UserSelfRegistrationRequest,
          Field<"m_userName", StringEntry>, Field<"m_password", StringEntry, AsSize, Secret>,
          Field<"m_emailAddress", StringEntry>, Field<"m_verificationCode", StringEntry>>
{
public:
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
    QString password() const { return value<"m_password">(); }
    QString emailAddress() const { return value<"m_emailAddress">(); }
    QString verificationCode() const { return value<"m_verificationCode">(); }
};

} // namespace client_server_protocol
