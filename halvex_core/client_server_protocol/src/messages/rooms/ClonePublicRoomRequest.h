#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// A new public room with the members of an existing one.
class ClonePublicRoomRequest
    : public RequestMessage<ClonePublicRoomRequest, NetworkMessageType::ClonePublicRoomRequest,
                            Field<"m_roomIdToBeCloned", Int64Entry>,
                            Field<"m_clonedRoomName", StringEntry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomIdToBeCloned() const { return value<"m_roomIdToBeCloned">(); }
    const QString &clonedRoomName() const { return value<"m_clonedRoomName">(); }
};

} // namespace client_server_protocol
