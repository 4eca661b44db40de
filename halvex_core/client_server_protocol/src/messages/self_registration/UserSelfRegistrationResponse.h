#pragma once

#include "framework/Message.h"
#include "messages/self_registration/UserSelfRegistrationError.h"

namespace client_server_protocol {

// The outcome of a self-registration in an error of its own; the response
// error never travels.
class UserSelfRegistrationResponse
    : public ResponseWithoutErrorEntryMessage<
          UserSelfRegistrationResponse, NetworkMessageType::UserSelfRegistrationResponse,
          Field<"m_userSelfRegistrationError", Int8EnumEntry<UserSelfRegistrationError>,
                NullValue<UserSelfRegistrationError::NoError>>>
{
public:
    static constexpr MessageTraits traits{.showsError = false};
    using Message::Message;
    UserSelfRegistrationError userSelfRegistrationError() const
    {
        return value<"m_userSelfRegistrationError">();
    }
};

} // namespace client_server_protocol
