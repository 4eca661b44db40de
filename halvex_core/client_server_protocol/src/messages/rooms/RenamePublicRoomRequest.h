/*
 * Carries the room id as an Int64Entry and the new name as a StringEntry, each read back by its
 * field label.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Gives a public room a new name.
class RenamePublicRoomRequest
    : public RequestMessage<RenamePublicRoomRequest, NetworkMessageType::RenamePublicRoomRequest,
                            Field<"m_roomId", Int64Entry>, Field<"m_roomName", StringEntry>>
{
public:
    // Unlike SetPublicRoomModeratorRequest, this request turns showsRequestId off.
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    qint64 roomId() const { return value<"m_roomId">(); }
    const QString &roomName() const { return value<"m_roomName">(); }
};

} // namespace client_server_protocol
