#pragma once

#include "entity_sets/FlatSet.h"
#include "user_to_room_relations/UserToRoomRelation.h"

#include <QList>

namespace persistent_data_entities {

// Relations in the order they were added.
class UserToRoomRelationList : public QList<UserToRoomRelation>
{
public:
    using QList::QList;

    FlatSet<qint64> userIds() const;
    FlatSet<qint64> roomIds() const;
    QString toString() const;
};

} // namespace persistent_data_entities
