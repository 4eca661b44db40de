#pragma once

#include "framework/Message.h"
#include "server_properties/UserSelfRegistrationOptions.h"

namespace client_server_protocol {

// The self-registration options to store. Its text form has no null flag,
// so a null request shows its null options.
class SetUserSelfRegistrationOptionsRequest
    : public RequestMessage<SetUserSelfRegistrationOptionsRequest,
                            NetworkMessageType::SetUserSelfRegistrationOptionsRequest,
                            Field<"m_userSelfRegistrationOptions",
                                  RecordBlobEntry<persistent_data_entities::UserSelfRegistrationOptions>>>
{
public:
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    using Message::Message;
    persistent_data_entities::UserSelfRegistrationOptions userSelfRegistrationOptions() const
    {
        return value<"m_userSelfRegistrationOptions">();
    }
};

} // namespace client_server_protocol
