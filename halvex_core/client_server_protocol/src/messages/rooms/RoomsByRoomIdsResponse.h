#pragma once

#include "framework/Message.h"
#include "records/EntityEntries.h"

namespace client_server_protocol {

// The requested rooms of which the requester is a member, with their
// members' relations.
class RoomsByRoomIdsResponse
    : public ResponseWithoutErrorEntryMessage<
          RoomsByRoomIdsResponse, NetworkMessageType::RoomsByRoomIdsResponse,
          Field<"m_rooms", RoomSetEntry>,
          Field<"m_userToRoomRelations", UserToRoomRelationListEntry>>
{
public:
    using Message::Message;
    const persistent_data_entities::RoomSet &rooms() const { return value<"m_rooms">(); }
    const persistent_data_entities::UserToRoomRelationList &userToRoomRelations() const
    {
        return value<"m_userToRoomRelations">();
    }
};

} // namespace client_server_protocol
