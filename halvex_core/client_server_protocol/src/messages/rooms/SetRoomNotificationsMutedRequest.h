#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether the room is muted for the requester alone. The flag is read only
// from a body of exactly three entries; older peers send none, meaning false.
class SetRoomNotificationsMutedRequest
    : public RequestMessage<SetRoomNotificationsMutedRequest,
                            NetworkMessageType::SetRoomNotificationsMutedRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_isRoomNotificationsMuted", BoolEntry, WhenCountExactly<3>>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool isRoomNotificationsMuted() const { return value<"m_isRoomNotificationsMuted">(); }
};

} // namespace client_server_protocol
