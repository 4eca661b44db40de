/*
 * Declares the answer carrying the basic private-room permissions, a RoomPermissions record in a
 * strict record blob entry. As a response without an error entry, it is not paired in
 * addErrorResponse by either permission group.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// The server's basic permissions of private rooms; only ever a successful answer.
class BasicPrivateRoomPermissionsResponse
    : public ResponseWithoutErrorEntryMessage<
          BasicPrivateRoomPermissionsResponse,
          NetworkMessageType::BasicPrivateRoomPermissionsResponse,
          Field<
              "m_basicPrivateRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Gives a const reference to the decoded record rather than returning it by value.
    const persistent_data_entities::RoomPermissions &basicPrivateRoomPermissions() const
    {
        return value<"m_basicPrivateRoomPermissions">();
    }
};

} // namespace client_server_protocol
