#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether the room is pinned for the requester alone. The flag is read only
// from a body of exactly three entries; older peers send none, meaning false.
class SetRoomPinnedRequest
    : public RequestMessage<SetRoomPinnedRequest, NetworkMessageType::SetRoomPinnedRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_isRoomPinned", BoolEntry, WhenCountExactly<3>>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool isRoomPinned() const { return value<"m_isRoomPinned">(); }
};

} // namespace client_server_protocol
