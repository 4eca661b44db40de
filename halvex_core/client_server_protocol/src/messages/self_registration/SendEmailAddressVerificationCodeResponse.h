#pragma once

#include "framework/Message.h"
#include "messages/self_registration/SendEmailAddressVerificationCodeError.h"

namespace client_server_protocol {

// The outcome of mailing a code, with the mail client's error for
// EmailSendingError; the response error never travels.
class SendEmailAddressVerificationCodeResponse
    : public ResponseWithoutErrorEntryMessage<
          SendEmailAddressVerificationCodeResponse,
          NetworkMessageType::SendEmailAddressVerificationCodeResponse,
          Field<"m_sendEmailAddressVerificationCodeError",
                Int8EnumEntry<SendEmailAddressVerificationCodeError>,
                NullValue<SendEmailAddressVerificationCodeError::NoError>>,
          Field<"m_errorString", StringEntry>>
{
public:
    static constexpr MessageTraits traits{.showsError = false};
    using Message::Message;
    SendEmailAddressVerificationCodeError sendEmailAddressVerificationCodeError() const
    {
        return value<"m_sendEmailAddressVerificationCodeError">();
    }
    QString errorString() const { return value<"m_errorString">(); }
};

} // namespace client_server_protocol
