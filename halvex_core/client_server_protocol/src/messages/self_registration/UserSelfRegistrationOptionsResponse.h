/*
 * Carries the self-registration options in force back to the client, as one record encoded in a
 * blob entry.
 */
#pragma once

#include "framework/Message.h"
#include "server_properties/UserSelfRegistrationOptions.h"

namespace client_server_protocol {

class UserSelfRegistrationOptionsResponse
    : public ResponseMessage<UserSelfRegistrationOptionsResponse,
                             NetworkMessageType::UserSelfRegistrationOptionsResponse,
                             Field<"m_userSelfRegistrationOptions",
                                  RecordBlobEntry<persistent_data_entities::UserSelfRegistrationOptions>>>
{
public:
    using Message::Message;
    // Returns by value, unlike the options getters of the administration responses, which return a
    // const reference.
    persistent_data_entities::UserSelfRegistrationOptions userSelfRegistrationOptions() const
    {
        return value<"m_userSelfRegistrationOptions">();
    }
};

} // namespace client_server_protocol
