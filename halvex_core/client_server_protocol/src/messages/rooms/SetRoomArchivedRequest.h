#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether the room is archived for the requester alone. The flag is read only
// from a body of exactly three entries; older peers send none, meaning false.
class SetRoomArchivedRequest
    : public RequestMessage<SetRoomArchivedRequest, NetworkMessageType::SetRoomArchivedRequest,
                            Field<"m_roomId", Int64Entry>,
                            Field<"m_isRoomArchived", BoolEntry, WhenCountExactly<3>>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    bool isRoomArchived() const { return value<"m_isRoomArchived">(); }
};

} // namespace client_server_protocol
