#pragma once

#include "prime/Enumeration.h"

namespace persistent_data_entities {

// A private conversation or a public room.
#define HALVEX_ROOM_TYPE_VALUES(X) X(Private, 0) X(Public, 1)

class RoomType : public Enumeration<RoomType, qint8>
{
    HALVEX_ENUMERATION(RoomType, qint8, HALVEX_ROOM_TYPE_VALUES, Private,
                       "Unexpected value:", UnknownNumberName::LoggedQuoted, AllValues::NotListed)
};

} // namespace persistent_data_entities
