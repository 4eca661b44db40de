/*
 * Tests DiscussionChart, which holds a room's top-level message ids, its parent-to-child id lists
 * and the messages' created times. It checks how the cache-only modifiers keep the chart current
 * and how they refuse a null chart or a message from another room. It also checks how the chart
 * and DiscussionChartSerializer write blobs and read them back, with truncated blobs reading as
 * null.
 */
#include "charts/DiscussionChart.h"
#include "charts/DiscussionChartSerializer.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

// Every chart and, by default, every message here belongs to this room.
constexpr qint64 roomId = 40;

TextMessage messageOf(qint64 textMessageId, qint64 parentTextMessageId, qint64 room = roomId)
{
    // The created time is 1000 plus the id, so message 1 gets 1001 and each id's time is known in
    // advance.
    return TextMessage(textMessageId, 1, room, parentTextMessageId, TextMessageType::Regular,
                       TextMarkupType::TextPlain, QString(), {}, 1000 + textMessageId, 0);
}

class DiscussionChartTest : public test_support::LogCapturingTest
{
protected:
    // 1 and 4 top-level, 2 and 3 replies to 1.
    static DiscussionChart builtChart()
    {
        DiscussionChart chart(roomId, {}, {}, {});
        for (const TextMessage &message :
             {messageOf(1, 0), messageOf(2, 1), messageOf(3, 1), messageOf(4, 0)})
            chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(message);
        return chart;
    }

    static void expectSameChart(const DiscussionChart &actual, const DiscussionChart &expected)
    {
        EXPECT_EQ(actual.isNull(), expected.isNull());
        EXPECT_EQ(actual.roomId(), expected.roomId());
        EXPECT_EQ(actual.topLevelTextMessageIds(), expected.topLevelTextMessageIds());
        EXPECT_EQ(actual.parentToChildTextMessageIds(), expected.parentToChildTextMessageIds());
        EXPECT_EQ(actual.textMessageIdToCreatedUtcMillis(),
                  expected.textMessageIdToCreatedUtcMillis());
    }
};

TEST_F(DiscussionChartTest, KeptCurrentMessageByMessage)
{
    DiscussionChart chart = builtChart();
    EXPECT_EQ(chart.topLevelTextMessageIds().list(), QList<qint64>({1, 4}));
    EXPECT_EQ(chart.childTextMessageIds(1).list(), QList<qint64>({2, 3}));
    EXPECT_EQ(chart.textMessageIdToCreatedUtcMillis().size(), 4);

    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(messageOf(2, 1));
    EXPECT_EQ(chart.childTextMessageIds(1).list(), QList<qint64>({3}));
    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(messageOf(3, 1));
    EXPECT_FALSE(chart.hasChildTextMessages(1));
    EXPECT_TRUE(chart.childTextMessageIds(1).isEmpty());
    // Removing the last child drops the parent's entry altogether, not just its ids.
    EXPECT_TRUE(chart.parentToChildTextMessageIds().isEmpty());
    EXPECT_EQ(chart.textMessageIdToCreatedUtcMillis().keys(), QList<qint64>({1, 4}));

    // Message 9 replies to 7, which the chart never saw: 7 is listed as top-level but gets no
    // created time of its own.
    chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(messageOf(9, 7));
    EXPECT_EQ(chart.topLevelTextMessageIds().list(), QList<qint64>({1, 4, 7}));
    EXPECT_FALSE(chart.textMessageIdToCreatedUtcMillis().contains(7));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DiscussionChartTest, ModifiersRefuseNullChartsAndOtherRooms)
{
    DiscussionChart null;
    // A default chart is null; the insert is refused with one critical line and leaves it empty.
    null.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(messageOf(1, 0));
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.topLevelTextMessageIds().isEmpty());
    EXPECT_EQ(criticalCountStartingWith(
                  "The modifier method cannot be called on a null DiscussionChart."),
              1);

    DiscussionChart chart = builtChart();
    // A message of room 41 against a chart of room 40 is refused and logged, and the chart stays
    // as built.
    chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(messageOf(1, 0, roomId + 1));
    expectSameChart(chart, builtChart());
    EXPECT_EQ(criticalCountStartingWith("Wrong roomId"), 1);
}

TEST_F(DiscussionChartTest, StoredAndReloaded)
{
    const DiscussionChart chart = builtChart();
    expectSameChart(DiscussionChart::fromByteArray(chart.toByteArray()), chart);

    ArgList children;
    children.appendInt64(1);
    // The children map is written as each parent id followed by the vector of its child ids, here
    // 1 then {2, 3}.
    children.appendInt64Vector({2, 3});
    EXPECT_EQ(DiscussionChartSerializer::toByteArray(chart.parentToChildTextMessageIds()),
              children.toByteArray());

    // An empty but non-null chart still writes four entries: room id, an empty top-level vector
    // and two empty nested blobs.
    const DiscussionChart empty(roomId, {}, {}, {});
    ArgList emptyArgs;
    emptyArgs.appendInt64(roomId);
    emptyArgs.appendInt64Vector({});
    emptyArgs.appendByteArray({});
    emptyArgs.appendByteArray({});
    EXPECT_EQ(empty.toByteArray(), emptyArgs.toByteArray());
    expectSameChart(DiscussionChart::fromByteArray(empty.toByteArray()), empty);

    // A null chart and an empty blob map to each other without a log line.
    EXPECT_TRUE(DiscussionChart().toByteArray().isEmpty());
    EXPECT_TRUE(DiscussionChart::fromByteArray({}).isNull());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(DiscussionChartTest, TruncatedBlobsReadAsNull)
{
    ArgList created;
    created.appendInt64(1);
    created.appendInt64(1001);
    created.appendInt64(2);
    ArgList outer;
    outer.appendInt64(roomId);
    outer.appendInt64Vector({1});
    outer.appendByteArray({});
    outer.appendByteArray(created.toByteArray());
    // A created-time map cut after key 2, its value missing, nulls the whole chart.
    EXPECT_TRUE(DiscussionChart::fromByteArray(outer.toByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 1);

    QByteArray cut = builtChart().toByteArray();
    ArgList threeEntries;
    ASSERT_TRUE(ArgList::fromByteArray(cut, &threeEntries));
    // Three of four entries are left; the critical count is cumulative, hence 2.
    threeEntries.removeLast();
    EXPECT_TRUE(DiscussionChart::fromByteArray(threeEntries.toByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 2);

    QMap<qint64, qint64> untouched = {{5, 6}};
    // A failed read returns false and leaves the map passed in as it was.
    EXPECT_FALSE(DiscussionChartSerializer::fromByteArray(created.toByteArray(), &untouched));
    EXPECT_EQ(untouched, (QMap<qint64, qint64> {{5, 6}}));
}

} // namespace
