#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The private room of the two users; -1 when there is none. Older servers
// sent no id, which reads as -1.
class CreatePrivateRoomResponse
    : public ResponseMessage<
          CreatePrivateRoomResponse, NetworkMessageType::CreatePrivateRoomResponse,
          Field<"m_createdRoomId", FallbackWhenUnreadable<Int64Entry, qint64(-1)>,
                NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 createdRoomId() const { return value<"m_createdRoomId">(); }
};

} // namespace client_server_protocol
