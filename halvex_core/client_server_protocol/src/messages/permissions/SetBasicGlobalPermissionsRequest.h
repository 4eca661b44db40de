#pragma once

#include "framework/Message.h"
#include "permissions/GlobalPermissions.h"

namespace client_server_protocol {

// Replaces the server-wide basic permissions of every user. Bytes that are no permission
// blob refuse the request.
class SetBasicGlobalPermissionsRequest
    : public RequestMessage<SetBasicGlobalPermissionsRequest,
                            NetworkMessageType::SetBasicGlobalPermissionsRequest,
                            Field<"m_basicGlobalPermissions",
                                  StrictRecordBlobEntry<persistent_data_entities::GlobalPermissions,
                                                        "GlobalPermissions">>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    const persistent_data_entities::GlobalPermissions &basicGlobalPermissions() const
    {
        return value<"m_basicGlobalPermissions">();
    }
};

} // namespace client_server_protocol
