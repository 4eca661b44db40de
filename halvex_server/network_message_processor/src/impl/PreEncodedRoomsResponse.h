#pragma once

#include "messages/rooms/RoomsByRoomIdsResponse.h"

#include "framework/SharedBodyTail.h"

namespace network_message_processor_impl {

// A RoomsByRoomIdsResponse whose fields were encoded once for every
// requester of the same room state: its body is the request id followed by
// those entries, the same body as the plain message's, without serializing
// a large member list again for each requester, and framed with the entries
// as they are kept (compressed once for all requesters).
class PreEncodedRoomsResponse final : public client_server_protocol::RoomsByRoomIdsResponse
{
public:
    // encodedFields: fieldsOf a RoomsByRoomIdsResponse of rooms and memberships.
    PreEncodedRoomsResponse(int requestId, const persistent_data_entities::RoomSet &rooms,
                            const persistent_data_entities::UserToRoomRelationList &memberships,
                            const client_server_protocol::SharedBodyTailPointer &encodedFields);

    ArgList toArgs() const override;

    // The entries of a response's body after its request id.
    static ArgList fieldsOf(const client_server_protocol::RoomsByRoomIdsResponse &response);

protected:
    SplitBody splitBody() const override;

private:
    ArgList requestIdArgs() const;

    client_server_protocol::SharedBodyTailPointer m_encodedFields;
};

} // namespace network_message_processor_impl
