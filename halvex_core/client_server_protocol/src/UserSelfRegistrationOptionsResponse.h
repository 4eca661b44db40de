/*
 * Carries the self-registration options in a single field, stored as a
 * SelfRegistrationOptionsEntry and read back as UserSelfRegistrationOptions.
 */
#pragma once

#include "framework/Message.h"
#include "impl/SelfRegistrationOptionsEntry.h"

namespace client_server_protocol {

class UserSelfRegistrationOptionsResponse
    : public ResponseMessage<UserSelfRegistrationOptionsResponse,
                             NetworkMessageType::UserSelfRegistrationOptionsResponse,
                             Field<"m_userSelfRegistrationOptions", SelfRegistrationOptionsEntry>>
{
public:
    using Message::Message;
    // Reads the field by name, so this name must be the one given in the Field declaration.
    UserSelfRegistrationOptions userSelfRegistrationOptions() const
    {
        return value<"m_userSelfRegistrationOptions">();
    }
};

} // namespace client_server_protocol
