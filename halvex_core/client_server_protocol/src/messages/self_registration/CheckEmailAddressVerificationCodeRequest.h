#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether a typed code matches the pending verification of the name and
// address.
class CheckEmailAddressVerificationCodeRequest
    : public RequestMessage<CheckEmailAddressVerificationCodeRequest,
                            NetworkMessageType::CheckEmailAddressVerificationCodeRequest,
                            Field<"m_userName", StringEntry>, Field<"m_emailAddress", StringEntry>,
                            Field<"m_verificationCode", StringEntry>>
{
public:
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
    QString emailAddress() const { return value<"m_emailAddress">(); }
    QString verificationCode() const { return value<"m_verificationCode">(); }
};

} // namespace client_server_protocol
