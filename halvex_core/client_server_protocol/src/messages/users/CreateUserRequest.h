#pragma once

#include "framework/Message.h"
#include "records/UserPropertiesEntry.h"

namespace client_server_protocol {

// A new account. The password is the plain text typed, shown only by its
// length; older peers send no personal details, or send them otherwise,
// and get the defaults.
class CreateUserRequest
    : public RequestMessage<CreateUserRequest, NetworkMessageType::CreateUserRequest,
                            Field<"m_userName", StringEntry>,
                            Field<"m_password", StringEntry, AsLength, Secret>,
                            Field<"m_userProperties", EntryOrEmpty<UserPropertiesEntry>>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    QString userName() const { return value<"m_userName">(); }
    QString password() const { return value<"m_password">(); }
    persistent_data_entities::UserProperties userProperties() const
    {
        return value<"m_userProperties">();
    }
};

} // namespace client_server_protocol
