/*
 * Builds the body from a request id encoded anew for each response, followed by a shared tail of
 * field entries encoded once. Both toArgs and splitBody build it this way, while the base class
 * keeps the rooms and memberships.
 */
#include "impl/PreEncodedRoomsResponse.h"

namespace network_message_processor_impl {

using client_server_protocol::RoomsByRoomIdsResponse;
using client_server_protocol::SharedBodyTailPointer;

PreEncodedRoomsResponse::PreEncodedRoomsResponse(
        int requestId, const persistent_data_entities::RoomSet &rooms,
        const persistent_data_entities::UserToRoomRelationList &memberships,
        const SharedBodyTailPointer &encodedFields)
    : RoomsByRoomIdsResponse(requestId, rooms, memberships)
    , m_encodedFields(encodedFields)
{
}

ArgList PreEncodedRoomsResponse::toArgs() const
{
    ArgList args = requestIdArgs();
    args.appendEntriesOf(m_encodedFields->entries());
    return args;
}

PreEncodedRoomsResponse::SplitBody PreEncodedRoomsResponse::splitBody() const
{
    return {requestIdArgs(), m_encodedFields};
}

ArgList PreEncodedRoomsResponse::requestIdArgs() const
{
    ArgList args;
    args.appendInt32(requestId());
    return args;
}

// A response's body leads with its request id.
ArgList PreEncodedRoomsResponse::fieldsOf(const RoomsByRoomIdsResponse &response)
{
    // The qualified call runs the base class's own toArgs even on a PreEncodedRoomsResponse.
    // removeAt(0) drops the leading request id, so the tail fits any request id.
    ArgList fields = response.RoomsByRoomIdsResponse::toArgs();
    fields.removeAt(0);
    return fields;
}

} // namespace network_message_processor_impl
