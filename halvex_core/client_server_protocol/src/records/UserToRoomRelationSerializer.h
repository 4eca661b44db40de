#pragma once

#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QByteArray>

namespace client_server_protocol {

// Users' relations to rooms, one or a list, as ArgLists. Readers write
// their out-argument only on success.
class UserToRoomRelationSerializer
{
public:
    // The relation's null flag does not travel: it reads back as a relation.
    static bool fromByteArray(const QByteArray &bytes,
                              persistent_data_entities::UserToRoomRelation *out);
    static QByteArray toByteArray(const persistent_data_entities::UserToRoomRelation &relation);
    static bool fromByteArray(const QByteArray &bytes,
                              persistent_data_entities::UserToRoomRelationList *out);
    static QByteArray
    toByteArray(const persistent_data_entities::UserToRoomRelationList &relations);
};

} // namespace client_server_protocol
