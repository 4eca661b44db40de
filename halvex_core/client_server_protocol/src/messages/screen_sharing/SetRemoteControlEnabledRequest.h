#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The users that may control the publisher's screen in a room, as sent;
// the access keeper sorts them.
class SetRemoteControlEnabledRequest
    : public RequestMessage<SetRemoteControlEnabledRequest,
                            NetworkMessageType::SetRemoteControlEnabledRequest,
                            Field<"m_roomId", Int64Entry, NullValue<qint64(-1)>>,
                            Field<"m_enabledUserIds", Int64ListEntry, AsCompactIdList>>
{
public:
    using Message::Message;
    static constexpr MessageTraits traits{.nullFlagLabel = "isNull()"};
    qint64 roomId() const { return value<"m_roomId">(); }
    QList<qint64> enabledUserIds() const { return value<"m_enabledUserIds">(); }
};

} // namespace client_server_protocol
