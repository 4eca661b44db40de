/*
 * Notification that screen sharing in a room has ended. It carries two 64-bit ids, read in this
 * order: the room, then the user who was publishing.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Someone's screen sharing in a room has ended.
class ScreenSharingFinishedEvent
    : public NotificationMessage<
          ScreenSharingFinishedEvent, NetworkMessageType::ScreenSharingFinishedEvent,
          Field<"m_roomId", Int64Entry>, Field<"m_screenPublisherUserId", Int64Entry>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 screenPublisherUserId() const { return value<"m_screenPublisherUserId">(); }
};

} // namespace client_server_protocol
