/*
 * Declares the request that sets the permissions of one room. It carries a 64-bit room id and a
 * RoomPermissions record held in a strict record blob entry. addPermissionLayerMessages pairs it
 * with SetSpecificRoomPermissionsResponse for error answers.
 */
#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Sets the permissions specific to one room.
class SetSpecificRoomPermissionsRequest
    : public RequestMessage<
          SetSpecificRoomPermissionsRequest, NetworkMessageType::SetSpecificRoomPermissionsRequest,
          Field<"m_roomId", Int64Entry>,
          Field<
              "m_specificRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Turns off showsRequestId, as the other permission setters with traits do.
    static constexpr MessageTraits traits{.showsRequestId = false};
    qint64 roomId() const { return value<"m_roomId">(); }
    // Gives a const reference to the decoded record.
    const persistent_data_entities::RoomPermissions &specificRoomPermissions() const
    {
        return value<"m_specificRoomPermissions">();
    }
};

} // namespace client_server_protocol
