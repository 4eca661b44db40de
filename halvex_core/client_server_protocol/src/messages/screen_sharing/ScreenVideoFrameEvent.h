/*
 * Carries the room, the publisher and the frame bytes; unlike SendScreenVideoFrameRequest, its
 * room id declares no null value.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A screen frame relayed to the connections of the room.
class ScreenVideoFrameEvent
    : public NotificationMessage<ScreenVideoFrameEvent, NetworkMessageType::ScreenVideoFrameEvent,
                                 Field<"m_roomId", Int64Entry>,
                                 Field<"m_screenPublisherUserId", Int64Entry>,
                                 Field<"m_screenVideoFrameData", BytesEntry, AsLength>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    qint64 screenPublisherUserId() const { return value<"m_screenPublisherUserId">(); }
    // The bytes are declared with AsLength, as in SendScreenVideoFrameRequest, and are returned by
    // value.
    QByteArray screenVideoFrameData() const { return value<"m_screenVideoFrameData">(); }
};

} // namespace client_server_protocol
