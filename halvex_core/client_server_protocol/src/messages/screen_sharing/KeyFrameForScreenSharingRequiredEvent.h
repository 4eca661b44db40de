/*
 * Carries one room id whose declared null value is -1, so roomId returns -1 when the event's room
 * field is null.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Asks the publisher's connections for a fresh key frame.
class KeyFrameForScreenSharingRequiredEvent
    : public NotificationMessage<KeyFrameForScreenSharingRequiredEvent,
                                 NetworkMessageType::KeyFrameForScreenSharingRequiredEvent,
                                 Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>>
{
public:
    using Message::Message;
    // Like RemoteControlEnabledEvent, sets the traits' nullFlagLabel to "isNull()".
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 roomId() const { return value<"m_roomId">(); }
};

} // namespace client_server_protocol
