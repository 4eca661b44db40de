#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The rooms that the user was added to.
class AddUserToPublicRoomsResponse
    : public ResponseMessage<AddUserToPublicRoomsResponse,
                             NetworkMessageType::AddUserToPublicRoomsResponse,
                             Field<"m_userAddedToRoomIds", Int64ListEntry>>
{
public:
    using Message::Message;
    const QList<qint64> &userAddedToRoomIds() const { return value<"m_userAddedToRoomIds">(); }
};

} // namespace client_server_protocol
