#pragma once

#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace persistent_data_entities {

// For one target user: users and rooms with their last-modified times and the
// memberships between them. A requester that holds a chart with the same
// checksum is sent nothing new.
class UsersToRoomsChart
{
public:
    UsersToRoomsChart() = default;
    UsersToRoomsChart(qint64 targetUserId, const QMap<qint64, qint64> &userIdToLastModifiedPairs,
                      const QMap<qint64, qint64> &roomIdToLastModifiedPairs,
                      const UserToRoomRelationMap &userToRoomRelations);

    bool isNull() const { return m_isNull; }
    qint64 targetUserId() const { return m_targetUserId; }
    const QMap<qint64, qint64> &userIdToLastModifiedPairs() const
    {
        return m_userIdToLastModifiedPairs;
    }
    const QMap<qint64, qint64> &roomIdToLastModifiedPairs() const
    {
        return m_roomIdToLastModifiedPairs;
    }
    const UserToRoomRelationMap &userToRoomRelations() const { return m_userToRoomRelations; }

    // SHA-1 over the fields as raw little-endian bytes in key order; clients
    // compute the same digest over their copy.
    QByteArray checksum() const;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_targetUserId = 0;
    QMap<qint64, qint64> m_userIdToLastModifiedPairs;
    QMap<qint64, qint64> m_roomIdToLastModifiedPairs;
    UserToRoomRelationMap m_userToRoomRelations;
};

} // namespace persistent_data_entities
