#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Replaces the basic permissions of every public room. Bytes that are no permission
// blob refuse the request.
class SetBasicPublicRoomPermissionsRequest
    : public RequestMessage<SetBasicPublicRoomPermissionsRequest,
                            NetworkMessageType::SetBasicPublicRoomPermissionsRequest,
                            Field<"m_basicPublicRoomPermissions",
                                  StrictRecordBlobEntry<persistent_data_entities::RoomPermissions,
                                                        "RoomPermissions">>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    const persistent_data_entities::RoomPermissions &basicPublicRoomPermissions() const
    {
        return value<"m_basicPublicRoomPermissions">();
    }
};

} // namespace client_server_protocol
