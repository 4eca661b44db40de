#pragma once

#include "framework/Message.h"
#include "permissions/RoomPermissions.h"

namespace client_server_protocol {

// Replaces the basic permissions of every private room. Bytes that are no permission
// blob refuse the request.
class SetBasicPrivateRoomPermissionsRequest
    : public RequestMessage<SetBasicPrivateRoomPermissionsRequest,
                            NetworkMessageType::SetBasicPrivateRoomPermissionsRequest,
                            Field<"m_basicPrivateRoomPermissions",
                                  StrictRecordBlobEntry<persistent_data_entities::RoomPermissions,
                                                        "RoomPermissions">>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    const persistent_data_entities::RoomPermissions &basicPrivateRoomPermissions() const
    {
        return value<"m_basicPrivateRoomPermissions">();
    }
};

} // namespace client_server_protocol
