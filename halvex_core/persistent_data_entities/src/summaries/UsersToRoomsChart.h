#pragma once

#include "user_to_room_relations/UserToRoomRelationMap.h"

#include <QByteArray>
#include <QMap>

namespace persistent_data_entities {

// For one user, the users and rooms he may see with their last-modified
// times and the memberships between them. A client sends the checksum of
// the chart it holds and gets a new chart only when it differs.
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

    // SHA-1 over the chart's content in key order, so the order in which the
    // maps were filled does not matter; the null chart has one too.
    QByteArray checksum() const;
    // The sizes of the containers, not their contents.
    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_targetUserId = 0;
    QMap<qint64, qint64> m_userIdToLastModifiedPairs;
    QMap<qint64, qint64> m_roomIdToLastModifiedPairs;
    UserToRoomRelationMap m_userToRoomRelations;
};

} // namespace persistent_data_entities
