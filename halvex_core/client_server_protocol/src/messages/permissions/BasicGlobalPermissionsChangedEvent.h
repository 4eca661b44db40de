/*
 * Declares the notification that carries the basic global permissions as its only field: a
 * GlobalPermissions record held in a strict record blob entry labelled "GlobalPermissions".
 * addPermissionLayerMessages registers it.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/GlobalPermissions.h"

namespace client_server_protocol {

// Tells every logged-in user that the basic global permissions changed.
class BasicGlobalPermissionsChangedEvent
    : public NotificationMessage<
          BasicGlobalPermissionsChangedEvent,
          NetworkMessageType::BasicGlobalPermissionsChangedEvent,
          Field<"m_basicGlobalPermissions",
                StrictRecordBlobEntry<persistent_data_entities::GlobalPermissions,
                                      "GlobalPermissions">>>
{
public:
    using Message::Message;
    // Sets nullFlagLabel to nullptr, which the matching BasicGlobalPermissionsResponse leaves at
    // its default.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    // Hands out a const reference to the record held in the field.
    const persistent_data_entities::GlobalPermissions &basicGlobalPermissions() const
    {
        return value<"m_basicGlobalPermissions">();
    }
};

} // namespace client_server_protocol
