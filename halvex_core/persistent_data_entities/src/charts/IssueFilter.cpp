/*
 * Decides whether one issue message fits the filter and hashes filters for use as cache keys.
 * matches applies each criterion in turn; an empty list accepts any value, and the assignee test
 * has its own rules. qHash folds in every field in list order, so it agrees with the member-wise,
 * order-sensitive operator==.
 */
#include "charts/IssueFilter.h"

#include "misc/IdListFunctions.h"

#include <QHashFunctions>


namespace persistent_data_entities {

namespace {

template<typename T> bool isWanted(const QList<T> &wanted, const T &value)
{
    // An empty list means no restriction.
    return wanted.isEmpty() || wanted.contains(value);
}

template<typename Enumeration> size_t hashOfNumbers(const QList<Enumeration> &values, size_t seed)
{
    // Combines the hash element by element in list order, so [A, B] and [B, A] usually hash
    // differently.
    QtPrivate::QHashCombine combine;
    size_t hash = seed;
    for (const Enumeration &value : values)
        hash = combine(hash, value.toInt());
    return hash;
}

} // namespace

IssueFilter::IssueFilter(const QList<qint64> &userIds, const QList<qint64> &roomIds,
                         const QList<qint64> &issueAssigneeUserIds,
                         const QList<IssueType> &issueTypes,
                         const QList<IssueStatus> &issueStatuses,
                         const QList<TextMessagePriority> &priorities, bool includeUnassigned)
    : m_userIds(userIds)
    , m_roomIds(roomIds)
    , m_issueAssigneeUserIds(issueAssigneeUserIds)
    , m_issueTypes(issueTypes)
    , m_issueStatuses(issueStatuses)
    , m_priorities(priorities)
    , m_includeUnassigned(includeUnassigned)
{
}

bool IssueFilter::passesAssigneeTest(const QList<qint64> &issueAssignees) const
{
    // No assignee is named and unassigned issues are not asked for, so the test is skipped.
    if (!m_includeUnassigned && m_issueAssigneeUserIds.isEmpty())
        return true;
    // For example, with includeUnassigned true, an issue with no assignees passes.
    if (issueAssignees.isEmpty())
        return m_includeUnassigned;
    // For example, a filter naming assignee 4 passes an issue assigned to 2 and 4, because 4 is
    // shared.
    return containsAny(issueAssignees, m_issueAssigneeUserIds);
}

bool IssueFilter::matches(qint64 userId, qint64 roomId,
                          const TextMessageProperties &properties) const
{
    // The && stops at the first criterion that fails. The order changes only the cost, not the
    // result.
    return isWanted(m_userIds, userId) && isWanted(m_roomIds, roomId)
        && passesAssigneeTest(properties.issueAssignees())
        && isWanted(m_issueTypes, properties.issueType())
        && isWanted(m_issueStatuses, properties.issueStatus())
        && isWanted(m_priorities, properties.priority());
}

size_t qHash(const IssueFilter &filter, size_t seed)
{
    // The id lists and the flag go through qHashMulti. The three enumeration lists are folded in
    // afterwards, by their integer values.
    size_t hash = qHashMulti(seed, filter.userIds(), filter.roomIds(),
                             filter.issueAssigneeUserIds(), filter.includeUnassigned());
    hash = hashOfNumbers(filter.issueTypes(), hash);
    hash = hashOfNumbers(filter.issueStatuses(), hash);
    return hashOfNumbers(filter.priorities(), hash);
}

} // namespace persistent_data_entities
