#include "user_to_room_relations/UserToRoomRelationList.h"

#include <QStringList>

namespace persistent_data_entities {

FlatSet<qint64> UserToRoomRelationList::userIds() const
{
    QList<qint64> ids;
    ids.reserve(size());
    for (const UserToRoomRelation &relation : *this)
        ids.append(relation.userId());
    return FlatSet<qint64>(ids);
}

FlatSet<qint64> UserToRoomRelationList::roomIds() const
{
    QList<qint64> ids;
    ids.reserve(size());
    for (const UserToRoomRelation &relation : *this)
        ids.append(relation.roomId());
    return FlatSet<qint64>(ids);
}

QString UserToRoomRelationList::toString() const
{
    QStringList texts;
    for (const UserToRoomRelation &relation : *this) {
        texts.append(QString::number(relation.userId()) + QLatin1Char(':')
                     + QString::number(relation.roomId()) + QLatin1Char(':')
                     + relation.properties().toString());
    }
    return QStringLiteral("UserToRoomRelationList[") + texts.join(QStringLiteral(", "))
        + QLatin1Char(']');
}

} // namespace persistent_data_entities
