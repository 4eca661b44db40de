/*
 * Tests the text-message read-timestamp payload of LocalDataItem. The setter stores ids and times
 * as two parallel Int64 vectors in an ArgList, and the reader rebuilds a map from them. Any
 * decoding problem returns an empty map and logs a critical message, which the LogCapturingTest
 * fixture counts.
 */
#include "local_data/LocalDataItem.h"

#include "serialization/ArgList.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace {

using namespace persistent_data_entities;

using LocalDataItemTest = test_support::LogCapturingTest;

// Builds the blob by hand, ids first and then times, so tests can compare it with the setter's
// bytes and can feed lists of unequal length.
LocalDataItem readTimesItem(const QList<qint64> &ids, const QList<qint64> &times)
{
    ArgList args;
    args.appendInt64Vector(ids);
    args.appendInt64Vector(times);
    return LocalDataItem(1, LocalDataItemDataType::TextMessagesReadTimestamps, args.toByteArray());
}

TEST_F(LocalDataItemTest, ReadTimesRoundTripInIdOrder)
{
    LocalDataItem item(12, LocalDataItemDataType::Undefined, {});
    // Setting the timestamps also switches the data type away from Undefined. The map is written
    // in ascending id order, so {7: 1000, 3: 2000} becomes ids {3, 7} with times {2000, 1000}.
    item.setTextMessagesReadTimestamps({{7, 1000}, {3, 2000}});
    EXPECT_EQ(item.localDataItemId(), 12);
    EXPECT_EQ(item.dataType(), LocalDataItemDataType::TextMessagesReadTimestamps);
    EXPECT_EQ(item.data(), readTimesItem({3, 7}, {2000, 1000}).data());
    EXPECT_EQ(item.dataAsTextMessagesReadTimestamps(),
              (QMap<qint64, qint64> {{3, 2000}, {7, 1000}}));
    EXPECT_EQ(item.toString(),
              "LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
              "textMessageIds={3, 7}, readTimestamps={2000, 1000}]");

    LocalDataItem empty(13, LocalDataItemDataType::Undefined, {});
    empty.setTextMessagesReadTimestamps({});
    EXPECT_EQ(empty.data(), readTimesItem({}, {}).data());
    EXPECT_TRUE(empty.dataAsTextMessagesReadTimestamps().isEmpty());
    // Neither the filled nor the empty round trip logs a critical message.
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(LocalDataItemTest, RepeatedIdKeepsItsFirstTime)
{
    // With id 4 repeated, its first time, 10, is kept and 20 is dropped. The unsorted ids {9, 2,
    // 5} still pair with times by position.
    EXPECT_EQ(readTimesItem({4, 4}, {10, 20}).dataAsTextMessagesReadTimestamps(),
              (QMap<qint64, qint64> {{4, 10}}));
    EXPECT_EQ(readTimesItem({9, 2, 5}, {1, 2, 3}).dataAsTextMessagesReadTimestamps(),
              (QMap<qint64, qint64> {{2, 2}, {5, 3}, {9, 1}}));
}

TEST_F(LocalDataItemTest, UnusableDataGivesAnEmptyMap)
{
    // Two ids with three times are rejected as a whole, giving an empty map and one "Wrong args:"
    // message rather than a partial map.
    EXPECT_TRUE(readTimesItem({1, 2}, {1, 2, 3}).dataAsTextMessagesReadTimestamps().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 1);
    EXPECT_TRUE(LocalDataItem(1, LocalDataItemDataType::TextMessagesReadTimestamps, "\x42")
                    .dataAsTextMessagesReadTimestamps()
                    .isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Wrong args:"), 2);

    const LocalDataItem snapshot(2, LocalDataItemDataType::StorageCache, "opaque");
    // An item of another type prints only its type name, and asking it for timestamps logs a
    // wrong-type message that names the type.
    EXPECT_EQ(snapshot.toString(), "LocalDataItem[m_dataType.name()=StorageCache]");
    EXPECT_TRUE(snapshot.dataAsTextMessagesReadTimestamps().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Wrong data type: \"StorageCache\""), 1);
    // A default item also counts as the wrong type, which raises the "Wrong data type:" count to
    // two.
    EXPECT_TRUE(LocalDataItem().dataAsTextMessagesReadTimestamps().isEmpty());
    EXPECT_EQ(criticalCountStartingWith("Wrong data type:"), 2);
}

} // namespace
