/*
 * Declares the answer carrying the basic global permissions, a GlobalPermissions record in a
 * strict record blob entry. As a response without an error entry, it is not paired in
 * addErrorResponse by either permission group.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/GlobalPermissions.h"

namespace client_server_protocol {

// The server's basic global permissions; only ever a successful answer.
class BasicGlobalPermissionsResponse
    : public ResponseWithoutErrorEntryMessage<
          BasicGlobalPermissionsResponse, NetworkMessageType::BasicGlobalPermissionsResponse,
          Field<"m_basicGlobalPermissions",
                StrictRecordBlobEntry<persistent_data_entities::GlobalPermissions,
                                      "GlobalPermissions">>>
{
public:
    using Message::Message;
    // Gives a const reference to the decoded record rather than returning it by value.
    const persistent_data_entities::GlobalPermissions &basicGlobalPermissions() const
    {
        return value<"m_basicGlobalPermissions">();
    }
};

} // namespace client_server_protocol
