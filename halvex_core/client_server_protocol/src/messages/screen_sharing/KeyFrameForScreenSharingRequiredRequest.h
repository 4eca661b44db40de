/*
 * Carries the room and the publisher as two Int64Entry fields, each with -1 as its declared null
 * value, and reads each back by its field label.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A viewer asks the publisher for a fresh key frame.
class KeyFrameForScreenSharingRequiredRequest
    : public RequestMessage<KeyFrameForScreenSharingRequiredRequest,
                            NetworkMessageType::KeyFrameForScreenSharingRequiredRequest,
                            Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>,
                            Field<"m_screenPublisherUserId", Int64Entry, NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    // Returns -1 when the publisher field holds its null value.
    qint64 screenPublisherUserId() const { return value<"m_screenPublisherUserId">(); }
};

} // namespace client_server_protocol
