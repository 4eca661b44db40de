/*
 * Declares the notification that carries the basic permissions of public rooms as its only field:
 * a RoomPermissions record held in a strict record blob entry labelled "RoomPermissions".
 * addPermissionLayerMessages registers it.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Tells every logged-in user that the basic permissions of public rooms changed.
class BasicPublicRoomPermissionsChangedEvent
    : public NotificationMessage<
          BasicPublicRoomPermissionsChangedEvent,
          NetworkMessageType::BasicPublicRoomPermissionsChangedEvent,
          Field<
              "m_basicPublicRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Sets nullFlagLabel to nullptr, which the matching BasicPublicRoomPermissionsResponse leaves
    // at its default.
    static constexpr MessageTraits traits{.nullFlagLabel = nullptr};
    // Hands out a const reference to the record held in the field.
    const persistent_data_entities::RoomPermissions &basicPublicRoomPermissions() const
    {
        return value<"m_basicPublicRoomPermissions">();
    }
};

} // namespace client_server_protocol
