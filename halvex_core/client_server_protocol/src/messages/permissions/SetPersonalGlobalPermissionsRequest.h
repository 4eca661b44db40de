/*
 * Declares the request that sets one user's personal global permissions. It carries a 64-bit user
 * id and a GlobalPermissions record in a strict record blob entry.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/GlobalPermissions.h"

namespace client_server_protocol {

// Sets a user's personal global permissions; the legacy two-flag blob is
// accepted.
class SetPersonalGlobalPermissionsRequest
    : public RequestMessage<SetPersonalGlobalPermissionsRequest,
                            NetworkMessageType::SetPersonalGlobalPermissionsRequest,
                            Field<"m_userId", Int64Entry>,
                            Field<"m_personalGlobalPermissions",
                                  StrictRecordBlobEntry<persistent_data_entities::GlobalPermissions,
                                                        "GlobalPermissions">>>
{
public:
    using Message::Message;
    // Turns off showsRequestId, as the SetBasic and SetSpecificRoom requests also do.
    // SetPersonalRoomPermissionsRequest instead overrides toString.
    static constexpr MessageTraits traits{.showsRequestId = false};
    qint64 userId() const { return value<"m_userId">(); }
    // Gives a const reference to the decoded record.
    const persistent_data_entities::GlobalPermissions &personalGlobalPermissions() const
    {
        return value<"m_personalGlobalPermissions">();
    }
};

} // namespace client_server_protocol
