#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Sets a member's personal permissions in a room. A blob that does not
// decode fails the request.
class SetPersonalRoomPermissionsRequest
    : public RequestMessage<
          SetPersonalRoomPermissionsRequest, NetworkMessageType::SetPersonalRoomPermissionsRequest,
          Field<"m_userId", Int64Entry>, Field<"m_roomId", Int64Entry>,
          Field<
              "m_personalRoomPermissions",
              StrictRecordBlobEntry<persistent_data_entities::RoomPermissions, "RoomPermissions">>>
{
public:
    using Message::Message;
    // Log readers know this text with the room before the user.
    QString toString() const override
    {
        ToStringBuilder builder(QStringLiteral("SetPersonalRoomPermissionsRequest"));
        builder.addBool(QStringLiteral("m_isNull"), isNull());
        builder.addInt64(QStringLiteral("m_roomId"), roomId());
        builder.addInt64(QStringLiteral("m_userId"), userId());
        builder.addString(QStringLiteral("m_personalRoomPermissions"),
                          personalRoomPermissions().toString());
        return builder.toString();
    }
    qint64 userId() const { return value<"m_userId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
    const persistent_data_entities::RoomPermissions &personalRoomPermissions() const
    {
        return value<"m_personalRoomPermissions">();
    }
};

} // namespace client_server_protocol
