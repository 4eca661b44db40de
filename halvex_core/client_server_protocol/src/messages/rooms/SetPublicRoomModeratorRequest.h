#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Whether a user moderates a public room. The flag has no default:
// without it the request is refused.
class SetPublicRoomModeratorRequest
    : public RequestMessage<SetPublicRoomModeratorRequest,
                            NetworkMessageType::SetPublicRoomModeratorRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_targetUserId", Int64Entry>,
                            Field<"m_isModerator", BoolEntry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 targetUserId() const { return value<"m_targetUserId">(); }
    bool isModerator() const { return value<"m_isModerator">(); }
};

} // namespace client_server_protocol
