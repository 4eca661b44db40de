/*
 * Declares the notification that carries the basic permissions of private rooms as its only field:
 * a RoomPermissions record held in a strict record blob entry labelled "RoomPermissions".
 * addPermissionLayerMessages registers it.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Tells every logged-in user that the basic permissions of private rooms changed.
class BasicPrivateRoomPermissionsChangedEvent
    : public NotificationMessage<
          BasicPrivateRoomPermissionsChangedEvent,
          NetworkMessageType::BasicPrivateRoomPermissionsChangedEvent,
          Field<
              "m_basicPrivateRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Sets nullFlagLabel to nullptr, which the matching BasicPrivateRoomPermissionsResponse leaves
    // at its default.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    // Hands out a const reference to the record held in the field.
    const persistent_data_entities::RoomPermissions &basicPrivateRoomPermissions() const
    {
        return value<"m_basicPrivateRoomPermissions">();
    }
};

} // namespace client_server_protocol
