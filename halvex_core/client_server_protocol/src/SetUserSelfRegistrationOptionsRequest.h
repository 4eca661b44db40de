#pragma once

#include "framework/Message.h"
#include "impl/SelfRegistrationOptionsEntry.h"

namespace client_server_protocol {

// The self-registration options to store. Its text form has no null flag,
// so a null request shows its null options.
class SetUserSelfRegistrationOptionsRequest
    : public RequestMessage<SetUserSelfRegistrationOptionsRequest,
                            NetworkMessageType::SetUserSelfRegistrationOptionsRequest,
                            Field<"m_userSelfRegistrationOptions", SelfRegistrationOptionsEntry>>
{
public:
    static constexpr const char *nullFlagLabel = nullptr;
    using Message::Message;
    UserSelfRegistrationOptions userSelfRegistrationOptions() const
    {
        return value<"m_userSelfRegistrationOptions">();
    }
};

class SetUserSelfRegistrationOptionsResponse
    : public ResponseMessage<SetUserSelfRegistrationOptionsResponse,
                             NetworkMessageType::SetUserSelfRegistrationOptionsResponse>
{
public:
    using Message::Message;
};

} // namespace client_server_protocol
