#pragma once

#include "framework/Message.h"
#include "records/UserPropertiesEntry.h"

namespace client_server_protocol {

// The complete new personal details of an account; a blob that does not
// read gives the defaults.
class SetUserProfileFieldsRequest
    : public RequestMessage<
          SetUserProfileFieldsRequest, NetworkMessageType::SetUserProfileFieldsRequest,
          Field<"m_userId", Int64Entry>, Field<"m_userProfileFields", UserPropertiesEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 userId() const { return value<"m_userId">(); }
    persistent_data_entities::UserProperties userProfileFields() const
    {
        return value<"m_userProfileFields">();
    }
};

} // namespace client_server_protocol
