/*
 * Carries the allowing user and the room, each with -1 as its null value, plus the list of enabled
 * user ids declared with AsCompactIdList.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Tells users which of them may control the allower's screen in a room.
class RemoteControlEnabledEvent
    : public NotificationMessage<RemoteControlEnabledEvent,
                                 NetworkMessageType::RemoteControlEnabledEvent,
                                 Field<"m_allowerUserId", Int64Entry, NullValue<qint64(-1)>>,
                                 Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>,
                                 Field<"m_enabledUserIds", Int64ListEntry, AsCompactIdList>>
{
public:
    using Message::Message;
    // Sets nullFlagLabel, like KeyFrameForScreenSharingRequiredEvent.
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 allowerUserId() const { return value<"m_allowerUserId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
    // Returns the list by value, unlike RoomsByRoomIdsRequest::roomIds, which returns a const
    // reference.
    QList<qint64> enabledUserIds() const { return value<"m_enabledUserIds">(); }
};

} // namespace client_server_protocol
