/*
 * Declares the answer carrying the basic public-room permissions, a RoomPermissions record in a
 * strict record blob entry. As a response without an error entry, it is not paired in
 * addErrorResponse by either permission group.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// The server's basic permissions of public rooms; only ever a successful answer.
class BasicPublicRoomPermissionsResponse
    : public ResponseWithoutErrorEntryMessage<
          BasicPublicRoomPermissionsResponse,
          NetworkMessageType::BasicPublicRoomPermissionsResponse,
          Field<
              "m_basicPublicRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Gives a const reference to the decoded record rather than returning it by value.
    const persistent_data_entities::RoomPermissions &basicPublicRoomPermissions() const
    {
        return value<"m_basicPublicRoomPermissions">();
    }
};

} // namespace client_server_protocol
