/*
 * Declares the wire form of this request as two Int64Entry fields, the user id and then the room
 * id, each read back by its field label.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// Takes a user out of a public room.
class RemoveUserFromPublicRoomRequest
    : public RequestMessage<RemoveUserFromPublicRoomRequest,
                            NetworkMessageType::RemoveUserFromPublicRoomRequest,
                            Field<"m_userId", Int64Entry>, Field<"m_roomId", Int64Entry>>
{
public:
    static constexpr MessageTraits traits{.showsRequestId = false};
    using Message::Message;
    // The label passed to value must match the Field label in the base list.
    qint64 userId() const { return value<"m_userId">(); }
    qint64 roomId() const { return value<"m_roomId">(); }
};

} // namespace client_server_protocol
