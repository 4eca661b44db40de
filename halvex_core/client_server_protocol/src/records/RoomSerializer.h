#pragma once

#include "framework/FieldCodecs.h"
#include "framework/RecordBody.h"
#include "framework/RecordList.h"

#include "rooms/RoomSet.h"

namespace client_server_protocol {

using persistent_data_entities::Room;
using persistent_data_entities::RoomSet;

using RoomBody = RecordBody<
    Room, RecordFailureLog::ReaderText, NullRecord::AsZeroBytes,
    RecordEntry<&Room::roomId, Int64Entry>,
    RecordEntry<&Room::roomType, Int8EnumEntry<persistent_data_entities::RoomType>>,
    RecordEntry<&Room::roomName, StringEntry>,
    RecordEntry<&Room::properties,
                RecordBlobEntry<persistent_data_entities::RoomProperties>>,
    RecordEntry<&Room::createdUtcMillis, Int64Entry>,
    RecordEntry<&Room::lastModifiedUtcMillis, Int64Entry>>;

// Rooms inside message bodies, one or a set.
class RoomSerializer : public RecordSerializer<RoomBody, RoomSet>
{
};

} // namespace client_server_protocol
