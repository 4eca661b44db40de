/*
 * Carries the wanted room ids as one Int64ListEntry declared with AsCompactList, and reads them
 * back as a list by field label.
 */
#pragma once

#include "framework/Message.h"

namespace client_server_protocol {

// The rooms with the given ids.
class RoomsByRoomIdsRequest
    : public RequestMessage<RoomsByRoomIdsRequest, NetworkMessageType::RoomsByRoomIdsRequest,
                            Field<"m_roomIds", Int64ListEntry, AsCompactList>>
{
public:
    using Message::Message;
    const QList<qint64> &roomIds() const { return value<"m_roomIds">(); }
};

} // namespace client_server_protocol
