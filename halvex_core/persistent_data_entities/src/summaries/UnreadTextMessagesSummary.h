/*
 * Declares a user's unread message ids grouped by room, with a null form and a byte form.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

namespace persistent_data_entities {

// For one user, the ids of his unread text messages, grouped by room.
class UnreadTextMessagesSummary
{
public:
    UnreadTextMessagesSummary() = default;
    UnreadTextMessagesSummary(qint64 userId,
                              const QMap<qint64, QList<qint64>> &unreadTextMessageIdsByRoomId);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const QMap<qint64, QList<qint64>> &unreadTextMessageIdsByRoomId() const
    {
        return m_unreadTextMessageIdsByRoomId;
    }

    // Compares the null flag, the user id and every room's list in order.
    bool operator==(const UnreadTextMessagesSummary &other) const = default;

    static UnreadTextMessagesSummary fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;

private:
    // An empty map is still non-null when it came through the full constructor.
    bool m_isNull = true;
    qint64 m_userId = 0;
    QMap<qint64, QList<qint64>> m_unreadTextMessageIdsByRoomId;
};

} // namespace persistent_data_entities
