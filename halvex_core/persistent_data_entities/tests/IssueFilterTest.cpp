#include "charts/IssueFilter.h"
#include "charts/IssueChart.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace persistent_data_entities;

TextMessageProperties issue(const QList<qint64> &assignees, IssueStatus status = IssueStatus::ToDo,
                            IssueType type = IssueType::Bug,
                            TextMessagePriority priority = TextMessagePriority::High)
{
    TextMessageProperties properties;
    properties.setIssueAssignees(assignees);
    properties.setIssueStatus(status);
    properties.setIssueType(type);
    properties.setPriority(priority);
    return properties;
}

IssueFilter assigneeFilter(const QList<qint64> &assigneeIds, bool includeUnassigned)
{
    // The IssueFilter arguments, in the order the table uses them, are: user ids, room ids,
    // assignee ids, issue types, statuses, priorities and the include-unassigned flag.
    return IssueFilter({}, {}, assigneeIds, {}, {}, {}, includeUnassigned);
}

TEST(IssueFilterTest, MatchesTable)
{
    struct Case
    {
        const char *label;
        IssueFilter filter;
        qint64 userId;
        qint64 roomId;
        TextMessageProperties properties;
        bool expected;
    };
    // An empty list puts no limit on its field. With assignee ids, an issue matches when any of
    // its assignees is listed, and includeUnassigned also admits issues with no assignee. With no
    // ids, includeUnassigned admits only unassigned issues. The user and room ids are checked
    // against the userId and roomId arguments, not against the properties.
    const QList<Case> cases = {
        {"empty filter, assigned", assigneeFilter({}, false), 1, 1, issue({3}), true},
        {"empty filter, unassigned", assigneeFilter({}, false), 1, 1, issue({}), true},
        {"unassigned only, unassigned", assigneeFilter({}, true), 1, 1, issue({}), true},
        {"unassigned only, assigned", assigneeFilter({}, true), 1, 1, issue({3}), false},
        {"5 or 6, assigned 6 and 9", assigneeFilter({5, 6}, false), 1, 1, issue({6, 9}), true},
        {"5 or 6, unassigned", assigneeFilter({5, 6}, false), 1, 1, issue({}), false},
        {"5 or unassigned, assigned 5", assigneeFilter({5}, true), 1, 1, issue({5}), true},
        {"5 or unassigned, unassigned", assigneeFilter({5}, true), 1, 1, issue({}), true},
        {"5 or unassigned, assigned 7", assigneeFilter({5}, true), 1, 1, issue({7}), false},
        {"author wanted", IssueFilter({1, 2}, {}, {}, {}, {}, {}, false), 2, 1, issue({}), true},
        {"author not wanted", IssueFilter({1}, {}, {}, {}, {}, {}, false), 2, 1, issue({}), false},
        {"room not wanted", IssueFilter({}, {7}, {}, {}, {}, {}, false), 1, 8, issue({}), false},
        {"type not wanted", IssueFilter({}, {}, {}, {IssueType::Epic}, {}, {}, false), 1, 1,
         issue({}), false},
        {"status Done only, ToDo", IssueFilter({}, {}, {}, {}, {IssueStatus::Done}, {}, false), 1,
         1, issue({}), false},
        {"status Done only, Done", IssueFilter({}, {}, {}, {}, {IssueStatus::Done}, {}, false), 1,
         1, issue({}, IssueStatus::Done), true},
        {"priority not wanted", IssueFilter({}, {}, {}, {}, {}, {TextMessagePriority::Low}, false),
         1, 1, issue({}), false},
    };
    // The label is streamed into the failure message, so a mismatch names its row.
    for (const Case &c : cases)
        EXPECT_EQ(c.filter.matches(c.userId, c.roomId, c.properties), c.expected) << c.label;
}

TEST(IssueFilterTest, OrderMattersForCacheKeys)
{
    const IssueFilter oneTwo({}, {1, 2}, {}, {}, {}, {}, false);
    const IssueFilter twoOne({}, {2, 1}, {}, {}, {}, {}, false);
    // Lists compare in order, so {1, 2} and {2, 1} are different filters and different cache keys.
    // The same rooms given in another order miss a cached entry.
    EXPECT_FALSE(oneTwo == twoOne);
    EXPECT_EQ(oneTwo, IssueFilter({}, {1, 2}, {}, {}, {}, {}, false));
    // Equal filters hash alike for the same seed, which QHash needs in order to find an equal key.
    EXPECT_EQ(qHash(oneTwo, 17), qHash(IssueFilter({}, {1, 2}, {}, {}, {}, {}, false), 17));

    const IssueFilter typed({}, {}, {}, {IssueType::Bug}, {}, {}, false);
    QHash<IssueFilter, int> cache;
    cache.insert(oneTwo, 1);
    cache.insert(twoOne, 2);
    cache.insert(typed, 3);
    // The cache holds three distinct keys: the two room orders and the typed filter.
    EXPECT_EQ(cache.size(), 3);
    EXPECT_EQ(cache.value(IssueFilter({}, {}, {}, {IssueType::Bug}, {}, {}, false)), 3);
    // The include-unassigned flag is part of the key, so changing it alone misses the entry.
    EXPECT_FALSE(cache.contains(IssueFilter({}, {}, {}, {IssueType::Bug}, {}, {}, true)));
}

TEST(IssueChartTest, EmptyChart)
{
    // A default chart has all four of its collections empty.
    const IssueChart chart;
    EXPECT_TRUE(chart.issueTextMessageIdsByStatus().isEmpty());
    EXPECT_TRUE(chart.roomIds().isEmpty());
    EXPECT_TRUE(chart.userIds().isEmpty());
    EXPECT_TRUE(chart.issueAssigneeUserIds().isEmpty());

    // The Done bucket, given as {4, 2}, reads back ascending because it is held as a FlatSet.
    const IssueChart filled({{IssueStatus::Done, FlatSet<qint64>({4, 2})}}, FlatSet<qint64>({1}),
                            {}, {});
    EXPECT_EQ(filled.issueTextMessageIdsByStatus().value(IssueStatus::Done).list(),
              QList<qint64>({2, 4}));
}

} // namespace
