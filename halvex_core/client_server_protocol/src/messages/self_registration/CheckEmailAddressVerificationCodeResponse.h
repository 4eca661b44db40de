#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The answer lies in the flag alone; the error never travels.
class CheckEmailAddressVerificationCodeResponse
    : public ResponseWithoutErrorEntryMessage<
          CheckEmailAddressVerificationCodeResponse,
          NetworkMessageType::CheckEmailAddressVerificationCodeResponse,
          Field<"m_isVerificationCodeValid", BoolEntry>>
{
public:
    static constexpr MessageTraits traits{.showsError = false};
    using Message::Message;
    bool isVerificationCodeValid() const { return value<"m_isVerificationCodeValid">(); }
};

} // namespace client_server_protocol
