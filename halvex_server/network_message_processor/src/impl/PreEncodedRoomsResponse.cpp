#include "impl/PreEncodedRoomsResponse.h"

namespace network_message_processor_impl {

using client_server_protocol::RoomsByRoomIdsResponse;

PreEncodedRoomsResponse::PreEncodedRoomsResponse(
        int requestId, const persistent_data_entities::RoomSet &rooms,
        const persistent_data_entities::UserToRoomRelationList &memberships,
        const ArgList &encodedFields)
    : RoomsByRoomIdsResponse(requestId, rooms, memberships)
    , m_encodedFields(encodedFields)
{
}

ArgList PreEncodedRoomsResponse::toArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    args.appendEntriesOf(m_encodedFields);
    return args;
}

// A response's body leads with its request id.
ArgList PreEncodedRoomsResponse::fieldsOf(const RoomsByRoomIdsResponse &response)
{
    ArgList fields = response.RoomsByRoomIdsResponse::toArgs();
    fields.removeAt(0);
    return fields;
}

} // namespace network_message_processor_impl
