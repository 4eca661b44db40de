#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The new public room; -1 when none was created.
class CreatePublicRoomResponse
    : public ResponseMessage<CreatePublicRoomResponse, NetworkMessageType::CreatePublicRoomResponse,
                             Field<"m_createdRoomId", Int64Entry, NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 createdRoomId() const { return value<"m_createdRoomId">(); }
};

} // namespace client_server_protocol
