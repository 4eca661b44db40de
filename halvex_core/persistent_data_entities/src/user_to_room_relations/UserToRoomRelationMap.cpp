/*
 * Indexes relations by the pair of user id and room id in a QMap. Lookups, replacement and
 * iteration therefore all follow that pair's order.
 */
#include "user_to_room_relations/UserToRoomRelationMap.h"

namespace persistent_data_entities {

UserToRoomRelationMap UserToRoomRelationMap::fromList(const UserToRoomRelationList &relations)
{
    UserToRoomRelationMap map;
    map.insert(relations);
    return map;
}

void UserToRoomRelationMap::insert(const UserToRoomRelation &relation)
{
    // QMap::insert overwrites an existing key, so the last relation for a pair wins.
    m_relations.insert({relation.userId(), relation.roomId()}, relation);
}

void UserToRoomRelationMap::insert(const UserToRoomRelationList &relations)
{
    for (const UserToRoomRelation &relation : relations)
        insert(relation);
}

bool UserToRoomRelationMap::contains(qint64 userId, qint64 roomId) const
{
    return m_relations.contains({userId, roomId});
}

UserToRoomRelation UserToRoomRelationMap::value(qint64 userId, qint64 roomId) const
{
    // A missing pair gives a default-built relation, which is the null one.
    return m_relations.value({userId, roomId});
}

UserToRoomRelationList UserToRoomRelationMap::values() const
{
    UserToRoomRelationList list;
    list.reserve(m_relations.size());
    for (const UserToRoomRelation &relation : m_relations)
        list.append(relation);
    return list;
}

QMap<qint64, QList<qint64>> UserToRoomRelationMap::roomIdToUserIds() const
{
    QMap<qint64, QList<qint64>> result;
    // Key order sorts by user id first, so each room's list comes out ascending. For example, keys
    // (1,9), (2,5), (3,9) give room 9 the list 1, 3.
    for (const UserToRoomRelation &relation : m_relations)
        result[relation.roomId()].append(relation.userId());
    return result;
}

} // namespace persistent_data_entities
