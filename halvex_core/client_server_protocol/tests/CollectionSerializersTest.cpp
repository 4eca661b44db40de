/*
 * Exercises the serializers for collections: presence status maps, id-to-id and id-to-bytes maps,
 * user-to-room relations, the users-to-rooms chart and entity page lists. Each test builds wire
 * bytes by hand, with the raw appenders or an ArgList, and decodes them through a serializer's
 * fromByteArray. It then checks the result together with the critical lines that the
 * LogCapturingTest fixture captured. Several rejection cases also check that the output argument
 * keeps the value it had before the call.
 */
#include "records/EntityEntries.h"
#include "records/EntityPageSerializer.h"
#include "records/IdPairMapSerializer.h"
#include "records/IdToBytesMapSerializer.h"
#include "records/PresenceStatusMapSerializer.h"
#include "records/UserToRoomRelationSerializer.h"
#include "records/UsersToRoomsChartSerializer.h"

#include "serialization/RawByteAppenders.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// Writes each pair as two raw 8-byte integers back to back, with no count or type tags, so n pairs
// take 16 * n bytes; for example, {{5, 50}} gives 16 bytes.
QByteArray rawPairs(const QList<std::pair<qint64, qint64>> &pairs)
{
    QByteArray bytes;
    for (const auto &[key, value] : pairs) {
        appendRawInt64(bytes, key);
        appendRawInt64(bytes, value);
    }
    return bytes;
}

// Sets only the moderator flag, so the relations built here differ just by user, room and that
// flag.
UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

class CollectionSerializersTest : public test_support::LogCapturingTest
{
};

// Each entry is 8 bytes of id plus 1 status byte, so the three entries take 27 bytes. Id 7 appears
// twice and the later status wins. Exactly one status byte is outside the known set; it is logged,
// and id 3 reads as Undefined.
TEST_F(CollectionSerializersTest, presenceStatusesReadWholeEntriesAndKeepTheLaterOfARepeatedId)
{
    QByteArray bytes;
    for (const auto &[userId, status] : QList<std::pair<qint64, qint8>> {{7, 2}, {3, 4}, {7, 6}}) {
        appendRawInt64(bytes, userId);
        appendRawInt8(bytes, status);
    }
    // Two stray bytes make less than one 9-byte entry, so the reader drops them and still
    // succeeds.
    bytes.append("\x01\x02", 2);
    PresenceStatusMap statuses;
    ASSERT_TRUE(PresenceStatusMapSerializer::fromByteArray(bytes, &statuses));
    EXPECT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses.value(7), PresenceStatus::Sleeping);
    EXPECT_EQ(statuses.value(3), PresenceStatus::Undefined);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue:")), 1);

    // Two surviving entries of 9 bytes each give the expected 18.
    EXPECT_EQ(PresenceStatusMapSerializer::toByteArray(statuses).size(), 18);
}

// One status per id in id order, whether built one by one or from a list,
// and an absent id gives the caller's default.
TEST_F(CollectionSerializersTest, presenceStatusesStayOnePerIdInIdOrderHoweverTheyArrive)
{
    struct Case
    {
        const char *name;
        QList<PresenceStatusMap::Entry> arriving;
        QStringList expected;
    };
    // Each list is fed in its given order, both through insert and through the list constructor,
    // and both paths must end sorted by id with one status per id.
    const Case cases[] = {
        {"ascending", {{1, PresenceStatus::Available}, {5, PresenceStatus::Away}},
         {"1:Available", "5:Away"}},
        {"before the first and between",
         {{5, PresenceStatus::Away}, {9, PresenceStatus::Offline}, {1, PresenceStatus::Available},
          {7, PresenceStatus::Sleeping}},
         {"1:Available", "5:Away", "7:Sleeping", "9:Offline"}},
        {"repeated ids keep the later status",
         {{5, PresenceStatus::Away}, {9, PresenceStatus::Offline}, {5, PresenceStatus::Available},
          {9, PresenceStatus::Sleeping}, {9, PresenceStatus::BusyMeeting}},
         {"5:Available", "9:BusyMeeting"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PresenceStatusMap inserted;
        for (const PresenceStatusMap::Entry &entry : c.arriving)
            inserted.insert(entry.userId, entry.status);
        EXPECT_EQ(presenceEntryTexts(inserted), c.expected);
        EXPECT_EQ(presenceEntryTexts(PresenceStatusMap(c.arriving)), c.expected);
        // Id 4 is absent in every case, so value() returns the default passed in.
        EXPECT_EQ(inserted.value(4, PresenceStatus::BusyWorking), PresenceStatus::BusyWorking);
        EXPECT_EQ(inserted.value(10), PresenceStatus::Undefined);
    }
}

TEST_F(CollectionSerializersTest, idToIdMapsAcceptOnlyWholePairs)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool isAccepted;
        QMap<qint64, qint64> expected;
    } cases[] = {
        {"empty", QByteArray(), true, {}},
        {"first of a repeated key wins",
         rawPairs({{5, 50}, {1, 10}, {5, 51}}),
         true,
         {{1, 10}, {5, 50}}},
        {"12 bytes", QByteArray(12, '\1'), false, {}},
        {"a whole pair and a half", rawPairs({{5, 50}}) + QByteArray(8, '\0'), false, {}},
    };
    // For a repeated key this reader keeps the first value, unlike the presence map, which keeps
    // the later one.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The map starts non-empty so that the check can tell the two outcomes apart. A rejection
        // must leave {99: 99} untouched, and a success replaces the contents rather than merging,
        // since no expected map holds key 99.
        const QMap<qint64, qint64> before {{99, 99}};
        QMap<qint64, qint64> map = before;
        EXPECT_EQ(IdPairMapSerializer::fromByteArray(testCase.bytes, &map), testCase.isAccepted);
        EXPECT_EQ(map, testCase.isAccepted ? testCase.expected : before);
    }
    // Lengths that are not a multiple of 16 are rejected and logged with the length: 12 bytes, and
    // 16 + 8 = 24 bytes.
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid byteArray.length(): 12")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid byteArray.length(): 24")), 1);

    const QMap<qint64, qint64> map {{-3, 4}, {8, 9}};
    QMap<qint64, qint64> decoded;
    ASSERT_TRUE(IdPairMapSerializer::fromByteArray(IdPairMapSerializer::toByteArray(map), &decoded));
    EXPECT_EQ(decoded, map);
}

TEST_F(CollectionSerializersTest, idToBytesMapsNeedIntAndBytesPairs)
{
    // This map travels as an ArgList of Int64 keys paired with ByteArray values, not as raw pairs.
    // An empty value must come back as an entry of its own.
    const QMap<qint64, QByteArray> map {{2, QByteArray("b")}, {1, QByteArray()}};
    QMap<qint64, QByteArray> decoded;
    ASSERT_TRUE(IdToBytesMapSerializer::fromByteArray(IdToBytesMapSerializer::toByteArray(map), &decoded));
    EXPECT_EQ(decoded, map);

    // Appending a lone key leaves the last key without its value.
    ArgList odd = IdToBytesMapSerializer::toArgs(map);
    odd.appendInt64(3);
    ArgList mistyped;
    mistyped.appendInt64(1);
    mistyped.appendString(QStringLiteral("no"));
    for (const ArgList &args : {odd, mistyped})
        EXPECT_FALSE(IdToBytesMapSerializer::fromByteArray(args.toByteArray(), &decoded));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 2);
    // Both rejections leave in place the map from the earlier successful decode.
    EXPECT_EQ(decoded, map);
}

// A null relation is written like any other, but the null state is not on the wire, so the decoded
// one is non-null with user id 0.
TEST_F(CollectionSerializersTest, relationsTravelWithoutTheirNullFlag)
{
    UserToRoomRelation decoded;
    ASSERT_TRUE(UserToRoomRelationSerializer::fromByteArray(
        UserToRoomRelationSerializer::toByteArray(UserToRoomRelation()), &decoded));
    EXPECT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.userId(), 0);

    const UserToRoomRelationList relations {relation(1, 2, true), relation(1, 1, false)};
    UserToRoomRelationList decodedList;
    ASSERT_TRUE(UserToRoomRelationSerializer::fromByteArray(UserToRoomRelationSerializer::toByteArray(relations),
                                                  &decodedList));
    EXPECT_EQ(decodedList.toString(), relations.toString());
}

TEST_F(CollectionSerializersTest, chartKeepsOneRelationPerUserAndRoom)
{
    // The chart body is an ArgList: the target user id, two raw pair blocks and an encoded
    // relation list.
    ArgList args;
    args.appendInt64(4);
    args.appendByteArray(rawPairs({{1, 100}}));
    args.appendByteArray(rawPairs({{2, 200}, {3, 300}}));
    // These two relations share user and room and differ only in the moderator flag; the chart
    // keeps one of them.
    args.appendByteArray(UserToRoomRelationSerializer::toByteArray(
        UserToRoomRelationList {relation(1, 2, true), relation(1, 2, false)}));
    UsersToRoomsChart chart;
    ASSERT_TRUE(UsersToRoomsChartSerializer::fromByteArray(args.toByteArray(), &chart));
    EXPECT_FALSE(chart.isNull());
    EXPECT_EQ(chart.targetUserId(), 4);
    EXPECT_EQ(chart.roomIdToLastModifiedPairs().size(), 2);
    ASSERT_EQ(chart.userToRoomRelations().size(), 1);

    UsersToRoomsChart again;
    ASSERT_TRUE(UsersToRoomsChartSerializer::fromByteArray(UsersToRoomsChartSerializer::toByteArray(chart), &again));
    EXPECT_EQ(again.checksum(), chart.checksum());
    EXPECT_EQ(criticalCount(), 0);

    ArgList broken;
    broken.appendInt64(4);
    // A 12-byte block is not a whole pair, so the chart is rejected. The length line seen for id
    // maps above and a Wrong args line are each logged once.
    broken.appendByteArray(QByteArray(12, '\0'));
    broken.appendByteArray(QByteArray());
    broken.appendByteArray(QByteArray());
    EXPECT_FALSE(UsersToRoomsChartSerializer::fromByteArray(broken.toByteArray(), &again));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Invalid byteArray.length():")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 1);
}

TEST_F(CollectionSerializersTest, recordsNeedTheirEntriesAndListsMayBeEmpty)
{
    // Empty bytes hold no entries, so each single record is rejected with its own Wrong args line.
    EntityPage page(0, 0, QByteArray());
    UserToRoomRelation relation;
    UsersToRoomsChart chart;
    EXPECT_FALSE(EntityPageSerializer::fromByteArray(QByteArray(), &page));
    EXPECT_FALSE(UserToRoomRelationSerializer::fromByteArray(QByteArray(), &relation));
    EXPECT_FALSE(UsersToRoomsChartSerializer::fromByteArray(QByteArray(), &chart));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 3);

    // For lists, empty bytes mean an empty list: the call succeeds and each non-empty list is
    // emptied.
    EntityPageList pages(QList<EntityPage> {EntityPage(1, 2, QByteArray("x"))});
    UserToRoomRelationList relations {relation};
    EXPECT_TRUE(EntityPageSerializer::fromByteArray(QByteArray(), &pages));
    EXPECT_TRUE(UserToRoomRelationSerializer::fromByteArray(QByteArray(), &relations));
    EXPECT_TRUE(pages.pages().isEmpty());
    EXPECT_TRUE(relations.isEmpty());
}

TEST_F(CollectionSerializersTest, pageListWithAForeignEntryIsRejectedWhole)
{
    const EntityPageList pages(
        QList<EntityPage> {EntityPage(1, 5, QByteArray("a")), EntityPage(6, 9, QByteArray("b"))});
    EntityPageList decoded;
    ASSERT_TRUE(
        EntityPageSerializer::fromByteArray(EntityPageSerializer::toByteArray(pages), &decoded));
    EXPECT_EQ(decoded, pages);

    ArgList args;
    args.appendByteArray(EntityPageSerializer::toByteArray(EntityPage(1, 5, QByteArray("a"))));
    // An Int64 where the second encoded page belongs fails the whole list. decoded keeps the pages
    // from the earlier round trip.
    args.appendInt64(2);
    EXPECT_FALSE(EntityPageSerializer::fromByteArray(args.toByteArray(), &decoded));
    EXPECT_EQ(decoded, pages);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 1);
}

} // namespace
