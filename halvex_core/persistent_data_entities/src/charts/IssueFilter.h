#pragma once

#include "enumerations/IssueStatus.h"
#include "enumerations/IssueType.h"
#include "enumerations/TextMessagePriority.h"
#include "text_messages/TextMessageProperties.h"

#include <QList>

namespace persistent_data_entities {

// Which issue messages are wanted. An empty list matches everything; the
// assignee test is described at matches. Filters are cache keys: lists with
// the same elements in another order are different filters.
class IssueFilter
{
public:
    IssueFilter() = default;
    IssueFilter(const QList<qint64> &userIds, const QList<qint64> &roomIds,
                const QList<qint64> &issueAssigneeUserIds, const QList<IssueType> &issueTypes,
                const QList<IssueStatus> &issueStatuses,
                const QList<TextMessagePriority> &priorities, bool includeUnassigned);

    const QList<qint64> &userIds() const { return m_userIds; }
    const QList<qint64> &roomIds() const { return m_roomIds; }
    const QList<qint64> &issueAssigneeUserIds() const { return m_issueAssigneeUserIds; }
    const QList<IssueType> &issueTypes() const { return m_issueTypes; }
    const QList<IssueStatus> &issueStatuses() const { return m_issueStatuses; }
    const QList<TextMessagePriority> &priorities() const { return m_priorities; }
    bool includeUnassigned() const { return m_includeUnassigned; }

    // An issue with assignees passes the assignee test when one of them is
    // wanted, one without when unassigned issues are included; the test is
    // skipped when no assignee is named and unassigned issues are not asked for.
    bool matches(qint64 userId, qint64 roomId, const TextMessageProperties &properties) const;

    bool operator==(const IssueFilter &other) const = default;

private:
    bool passesAssigneeTest(const QList<qint64> &issueAssignees) const;

    QList<qint64> m_userIds;
    QList<qint64> m_roomIds;
    QList<qint64> m_issueAssigneeUserIds;
    QList<IssueType> m_issueTypes;
    QList<IssueStatus> m_issueStatuses;
    QList<TextMessagePriority> m_priorities;
    bool m_includeUnassigned = false;
};

size_t qHash(const IssueFilter &filter, size_t seed = 0);

} // namespace persistent_data_entities
