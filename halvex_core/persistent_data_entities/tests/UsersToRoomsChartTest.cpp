/*
 * Tests the chart's checksum: a 20-byte SHA-1 over the target user id, the user and room
 * last-modified pairs and the relations with their properties, unchanged by insertion order but
 * changed by any one differing value. The test on the null chart and the byte-by-byte test pin the
 * exact hash input, and the last test also checks that the text form gives sizes rather than
 * contents.
 */
#include "summaries/UsersToRoomsChart.h"

#include "test_support/QtPrinters.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using namespace persistent_data_entities;

// Builds a relation whose properties carry only the moderator flag, so a test can change that one
// value and nothing else.
UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

TEST(UsersToRoomsChartTest, ChecksumIgnoresInsertionOrderButNotContent)
{
    QMap<qint64, qint64> usersForward;
    usersForward.insert(1, 10);
    usersForward.insert(2, 20);
    QMap<qint64, qint64> usersBackward;
    usersBackward.insert(2, 20);
    usersBackward.insert(1, 10);
    const QMap<qint64, qint64> rooms = {{5, 50}};
    const UserToRoomRelationMap relationsForward
        = UserToRoomRelationMap::fromList({relation(1, 5), relation(2, 5)});
    const UserToRoomRelationMap relationsBackward
        = UserToRoomRelationMap::fromList({relation(2, 5), relation(1, 5)});

    const UsersToRoomsChart chart(1, usersForward, rooms, relationsForward);
    EXPECT_EQ(chart.checksum().size(), 20);
    EXPECT_EQ(chart.checksum(),
              UsersToRoomsChart(1, usersBackward, rooms, relationsBackward).checksum());

    // Each chart differs from the reference in exactly one input: the target id, user 2's time,
    // room 5's time, user 1's moderator flag, or the missing relation of user 2.
    const QList<UsersToRoomsChart> changed = {
        UsersToRoomsChart(2, usersForward, rooms, relationsForward),
        UsersToRoomsChart(1, {{1, 10}, {2, 21}}, rooms, relationsForward),
        UsersToRoomsChart(1, usersForward, {{5, 51}}, relationsForward),
        UsersToRoomsChart(1, usersForward, rooms,
                          UserToRoomRelationMap::fromList({relation(1, 5, true), relation(2, 5)})),
        UsersToRoomsChart(1, usersForward, rooms,
                          UserToRoomRelationMap::fromList({relation(1, 5)})),
    };
    for (const UsersToRoomsChart &other : changed)
        EXPECT_NE(other.checksum(), chart.checksum()) << other.toString().toStdString();
}

TEST(UsersToRoomsChartTest, NullChartHashesItsNineBytes)
{
    // A default-constructed chart still hashes nine bytes rather than an empty input.
    const QByteArray nineBytes("\x01\0\0\0\0\0\0\0\0", 9);
    EXPECT_EQ(UsersToRoomsChart().checksum(),
              QCryptographicHash::hash(nineBytes, QCryptographicHash::Sha1));
}

TEST(UsersToRoomsChartTest, ChecksumInputIsRawLittleEndian)
{
    // Target 0x0102 is 258, as the expected text below shows; the empty room map adds no bytes to
    // the hash input.
    const UsersToRoomsChart chart(0x0102, {{3, 4}}, {},
                                  UserToRoomRelationMap::fromList({relation(3, 9)}));
    // Each qint64 enters as eight raw bytes, lowest byte first: the nine-byte header, one user
    // pair, the relation's two ids, then the relation's serialized properties.
    QByteArray input("\x00\x02\x01\0\0\0\0\0\0", 9);
    input.append(QByteArray("\x03\0\0\0\0\0\0\0\x04\0\0\0\0\0\0\0", 16));
    input.append(QByteArray("\x03\0\0\0\0\0\0\0\x09\0\0\0\0\0\0\0", 16));
    input.append(relation(3, 9).properties().toByteArray());
    EXPECT_EQ(chart.checksum(), QCryptographicHash::hash(input, QCryptographicHash::Sha1));
    EXPECT_EQ(chart.toString(),
              "UsersToRoomsChart[m_targetUserId=258, m_userIdToLastModifiedPairs.size()=1, "
              "m_roomIdToLastModifiedPairs.size()=0, m_userToRoomRelations.size()=1]");
}

} // namespace
