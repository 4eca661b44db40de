#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The publisher ends screen sharing in a room.
class NotifyScreenSharingFinishedCommand
    : public NotificationMessage<NotifyScreenSharingFinishedCommand,
                                 NetworkMessageType::NotifyScreenSharingFinishedCommand,
                                 Field<"m_roomId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
};

} // namespace client_server_protocol
