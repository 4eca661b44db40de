#pragma once

#include "messages/rooms/RoomsByRoomIdsResponse.h"

namespace network_message_processor_impl {

// A RoomsByRoomIdsResponse whose fields were encoded once for every
// requester of the same room state: its body is the request id followed by
// those bytes, the same body as the plain message's, without serializing a
// large member list again for each requester. Sharing the bytes also keeps
// the answers that wait for their sockets from holding a copy each.
class PreEncodedRoomsResponse final : public client_server_protocol::RoomsByRoomIdsResponse
{
public:
    // encodedFields: the body of a RoomsByRoomIdsResponse of rooms and
    // memberships after its request id.
    PreEncodedRoomsResponse(int requestId, const persistent_data_entities::RoomSet &rooms,
                            const persistent_data_entities::UserToRoomRelationList &memberships,
                            const QByteArray &encodedFields);

    ArgList toArgs() const override;

    // The fields of a response after its request id, as toArgs writes them.
    static QByteArray encodedFieldsOf(const client_server_protocol::RoomsByRoomIdsResponse &response);

private:
    QByteArray m_encodedFields;
};

} // namespace network_message_processor_impl
