#include "impl/PreEncodedRoomsResponse.h"

#include <QDebug>

namespace network_message_processor_impl {

using client_server_protocol::RoomsByRoomIdsResponse;

namespace {

// The request id leads the body as one Int32 entry.
QByteArray encodedRequestId(int requestId)
{
    ArgList head;
    head.appendInt32(requestId);
    return head.data();
}

} // namespace

PreEncodedRoomsResponse::PreEncodedRoomsResponse(
        int requestId, const persistent_data_entities::RoomSet &rooms,
        const persistent_data_entities::UserToRoomRelationList &memberships,
        const QByteArray &encodedFields)
    : RoomsByRoomIdsResponse(requestId, rooms, memberships)
    , m_encodedFields(encodedFields)
{
}

ArgList PreEncodedRoomsResponse::toArgs() const
{
    ArgList args;
    if (ArgList::fromByteArray(encodedRequestId(requestId()) + m_encodedFields, &args))
        return args;
    qCritical() << "Pre-encoded RoomsByRoomIdsResponse fields do not parse; encoded afresh.";
    return RoomsByRoomIdsResponse::toArgs();
}

QByteArray PreEncodedRoomsResponse::encodedFieldsOf(const RoomsByRoomIdsResponse &response)
{
    const QByteArray head = encodedRequestId(response.requestId());
    const QByteArray body = response.RoomsByRoomIdsResponse::toArgs().data();
    if (!body.startsWith(head)) {
        qCritical() << "RoomsByRoomIdsResponse body does not start with its request id.";
        return QByteArray();
    }
    return body.sliced(head.size());
}

} // namespace network_message_processor_impl
