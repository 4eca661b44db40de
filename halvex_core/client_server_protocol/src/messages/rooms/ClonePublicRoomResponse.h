#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The id of the cloned room; -1 when none was created.
class ClonePublicRoomResponse
    : public ResponseMessage<ClonePublicRoomResponse, NetworkMessageType::ClonePublicRoomResponse,
                             Field<"m_createdRoomId", Int64Entry, NullValue<-1>>>
{
public:
    using Message::Message;
    qint64 createdRoomId() const { return value<"m_createdRoomId">(); }
};

} // namespace client_server_protocol
