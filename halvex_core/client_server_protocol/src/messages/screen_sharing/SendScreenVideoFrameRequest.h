#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// One encoded screen frame of the publisher, relayed to the room unseen.
class SendScreenVideoFrameRequest
    : public RequestMessage<SendScreenVideoFrameRequest,
                            NetworkMessageType::SendScreenVideoFrameRequest,
                            Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>,
                            Field<"m_screenVideoFrameData", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    QByteArray screenVideoFrameData() const { return value<"m_screenVideoFrameData">(); }
};

} // namespace client_server_protocol
