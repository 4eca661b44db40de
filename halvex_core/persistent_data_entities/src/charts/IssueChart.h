/*
 * A result record: issue message ids grouped by status, together with the rooms, authors and
 * assignees found among those issues. It has no null flag, so the default is simply empty. The
 * qHash overload lets IssueStatus serve as a QHash key by hashing its integer value.
 */
#pragma once

#include "entity_sets/FlatSet.h"
#include "enumerations/IssueStatus.h"

#include <QHash>

namespace persistent_data_entities {

// Hashes the integer value of the status, so two statuses with the same toInt() land in the same
// bucket.
inline size_t qHash(IssueStatus status, size_t seed = 0)
{
    return ::qHash(status.toInt(), seed);
}

// The issues that match a filter, grouped by status, with the rooms, authors
// and assignees that occur among them.
class IssueChart
{
public:
    IssueChart() = default;
    // Stores the sets as given. It does not check that the other sets agree with the status
    // groups.
    IssueChart(const QHash<IssueStatus, FlatSet<qint64>> &issueTextMessageIdsByStatus,
               const FlatSet<qint64> &roomIds, const FlatSet<qint64> &userIds,
               const FlatSet<qint64> &issueAssigneeUserIds)
        : m_issueTextMessageIdsByStatus(issueTextMessageIdsByStatus)
        , m_roomIds(roomIds)
        , m_userIds(userIds)
        , m_issueAssigneeUserIds(issueAssigneeUserIds)
    {
    }

    const QHash<IssueStatus, FlatSet<qint64>> &issueTextMessageIdsByStatus() const
    {
        return m_issueTextMessageIdsByStatus;
    }
    const FlatSet<qint64> &roomIds() const { return m_roomIds; }
    const FlatSet<qint64> &userIds() const { return m_userIds; }
    const FlatSet<qint64> &issueAssigneeUserIds() const { return m_issueAssigneeUserIds; }

private:
    QHash<IssueStatus, FlatSet<qint64>> m_issueTextMessageIdsByStatus;
    FlatSet<qint64> m_roomIds;
    FlatSet<qint64> m_userIds;
    FlatSet<qint64> m_issueAssigneeUserIds;
};

} // namespace persistent_data_entities
