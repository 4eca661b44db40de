/*
 * Gathers the user or room ids of a relation list into a FlatSet and formats the list for logs.
 */
#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QStringList>

namespace persistent_data_entities {

namespace {

// Taking the getter as a member pointer lets one loop serve both userIds and roomIds. The
// collected ids keep repeats, so a user in three rooms adds its id three times before FlatSet gets
// them.
FlatSet<qint64> idsOf(const UserToRoomRelationList &relations,
                      qint64 (UserToRoomRelation::*id)() const)
{
    QList<qint64> ids;
    ids.reserve(relations.size());
    for (const UserToRoomRelation &relation : relations)
        ids.append((relation.*id)());
    return FlatSet<qint64>(ids);
}

} // namespace

FlatSet<qint64> UserToRoomRelationList::userIds() const
{
    return idsOf(*this, &UserToRoomRelation::userId);
}

FlatSet<qint64> UserToRoomRelationList::roomIds() const
{
    return idsOf(*this, &UserToRoomRelation::roomId);
}

QString UserToRoomRelationList::toString() const
{
    QStringList texts;
    for (const UserToRoomRelation &relation : *this) {
        // Each entry reads user id, room id and the properties' text, joined by colons.
        texts.append(QString::number(relation.userId()) + QLatin1Char(':')
                     + QString::number(relation.roomId()) + QLatin1Char(':')
                     + relation.properties().toString());
    }
    return QStringLiteral("UserToRoomRelationList[") + texts.join(QStringLiteral(", "))
        + QLatin1Char(']');
}

} // namespace persistent_data_entities
