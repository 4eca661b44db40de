#pragma once

#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QMap>
#include <QPair>

namespace persistent_data_entities {

// All relations keyed by (user id, room id), ordered by user id, then room id.
class UserToRoomRelationMap
{
public:
    // A later relation with the same key replaces an earlier one.
    static UserToRoomRelationMap fromList(const UserToRoomRelationList &relations);

    void insert(const UserToRoomRelation &relation);
    void insert(const UserToRoomRelationList &relations);
    bool contains(qint64 userId, qint64 roomId) const;
    // The stored relation, or the null relation.
    UserToRoomRelation value(qint64 userId, qint64 roomId) const;
    // In key order.
    UserToRoomRelationList values() const;
    // Each room's member ids, ascending.
    QMap<qint64, QList<qint64>> roomIdToUserIds() const;
    qsizetype size() const { return m_relations.size(); }
    bool isEmpty() const { return m_relations.isEmpty(); }
    void clear() { m_relations.clear(); }

private:
    QMap<QPair<qint64, qint64>, UserToRoomRelation> m_relations;
};

} // namespace persistent_data_entities
