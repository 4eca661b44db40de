/*
 * Answers, before login, whether self-registration is open and whether it needs a verified e-mail
 * address, as two booleans.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The two flags of the options in force; the error never travels.
class UserSelfRegistrationRequirementsResponse
    : public ResponseWithoutErrorEntryMessage<
          UserSelfRegistrationRequirementsResponse,
          NetworkMessageType::UserSelfRegistrationRequirementsResponse,
          Field<"m_isUserSelfRegistrationEnabled", BoolEntry>,
          Field<"m_isEmailVerificationRequired", BoolEntry>>
{
public:
    static constexpr MessageTraits traits{.showsError = false};
    using Message::Message;
    bool isUserSelfRegistrationEnabled() const
    {
        return value<"m_isUserSelfRegistrationEnabled">();
    }
    // Read on its own; nothing here ties this flag to registration being enabled.
    bool isEmailVerificationRequired() const { return value<"m_isEmailVerificationRequired">(); }
};

} // namespace client_server_protocol
