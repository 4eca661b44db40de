/*
 * Answers the UserLookup queries from three plain containers that a test fills directly: room
 * members by room id, administrator ids, and names by user id. The room queries scan the
 * membership hash, so their results come in that hash's iteration order.
 */
#pragma once

#include "UserLookup.h"

#include <QHash>
#include <QList>
#include <QSet>

// Users, rooms and administrators of a test, kept in memory.
class InMemoryUserLookup : public halvex_server_core::UserLookup
{
public:
    QList<qint64> userIdsByRoomId(qint64 roomId) const override
    {
        // A room that is not in the hash yields an empty list.
        return m_membersByRoomId.value(roomId);
    }
    QList<qint64> roomIdsByUserId(qint64 userId) const override
    {
        QList<qint64> result;
        for (auto it = m_membersByRoomId.cbegin(); it != m_membersByRoomId.cend(); ++it) {
            if (it.value().contains(userId))
                result.append(it.key());
        }
        return result;
    }
    // Each member of every room that holds userId is added once, userId among them. For example,
    // with rooms 5 {1, 2} and 7 {1}, user 1 gets 1 and 2.
    QList<qint64> userIdsByMutualRooms(qint64 userId) const override
    {
        QList<qint64> result;
        for (const QList<qint64> &members : m_membersByRoomId) {
            if (!members.contains(userId))
                continue;
            for (qint64 member : members) {
                if (!result.contains(member))
                    result.append(member);
            }
        }
        // As the storage has it: a user in no room shares his changes with himself.
        if (result.isEmpty())
            result.append(userId);
        return result;
    }
    QList<qint64> administratorUserIds() const override { return m_administratorIds; }
    bool isAdministrator(qint64 userId) const override
    {
        return m_administratorIds.contains(userId);
    }
    QString userName(qint64 userId) const override { return m_namesByUserId.value(userId); }

    // A user in several rooms is listed under each of them.
    QHash<qint64, QList<qint64>> m_membersByRoomId;
    QList<qint64> m_administratorIds;
    QHash<qint64, QString> m_namesByUserId;
};
