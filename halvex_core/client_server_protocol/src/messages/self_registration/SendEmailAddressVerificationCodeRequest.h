#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Mails a verification code to the address for the account name wanted.
class SendEmailAddressVerificationCodeRequest
    : public RequestMessage<SendEmailAddressVerificationCodeRequest,
                            NetworkMessageType::SendEmailAddressVerificationCodeRequest,
                            Field<"m_userName", StringEntry>, Field<"m_emailAddress", StringEntry>>
{
public:
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
    QString emailAddress() const { return value<"m_emailAddress">(); }
};

} // namespace client_server_protocol
