#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The newest messages of a room after a given id, at most a given number.
class LatestTextMessagesInRoomRequest
    : public RequestMessage<
          LatestTextMessagesInRoomRequest, NetworkMessageType::LatestTextMessagesInRoomRequest,
          Field<"m_roomId", Int64Entry>, Field<"m_greaterThanTextMessageId", Int64Entry>,
          Field<"m_maxTextMessagesLimit", Int32Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 greaterThanTextMessageId() const { return value<"m_greaterThanTextMessageId">(); }
    qint32 maxTextMessagesLimit() const { return value<"m_maxTextMessagesLimit">(); }
};

} // namespace client_server_protocol
