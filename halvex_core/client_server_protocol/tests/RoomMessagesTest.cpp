/*
 * Tests decoding and text forms of room request and response messages. Bodies are built with
 * bodyOf, decoded through each message's fromArgs, and checked for the null form, the decoded
 * values and the number of critical lines starting with "Wrong args:". The log is not cleared
 * between cases. Instead each case takes a count before decoding and compares the difference
 * afterwards.
 */
#include "BodyOf.h"
#include "messages/rooms/AddUserToPublicRoomRequest.h"
#include "messages/rooms/AddUserToPublicRoomsRequest.h"
#include "messages/rooms/ClonePublicRoomResponse.h"
#include "messages/rooms/DeleteRoomRequest.h"
#include "messages/rooms/RoomsByRoomIdsRequest.h"
#include "messages/rooms/SetAutoAddNewUsersToRoomRequest.h"
#include "messages/rooms/SetPublicRoomModeratorRequest.h"
#include "messages/rooms/SetRoomArchivedRequest.h"
#include "messages/rooms/SetRoomNotificationsMutedRequest.h"
#include "messages/rooms/SetRoomPinnedRequest.h"
#include "messages/rooms/UsersToRoomsChartRequest.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;

namespace {

class RoomMessagesTest : public test_support::LogCapturingTest
{
};

// Start of the critical line a room message's reader writes when it refuses its body.
const QString wrongRoomArgs = QStringLiteral("Wrong args:");

// The flag of a per-user room flag request is read only from a body of
// exactly three entries, and then must be a Bool.
TEST_F(RoomMessagesTest, roomFlagIsReadOnlyFromABodyOfExactlyThreeEntries)
{
    // A two-entry body has no flag, so the flag stays false. A third entry that is a Bool is read,
    // and one of any other type makes the message null. A fourth entry stops the flag from being
    // read at all, so it stays false. A room id sent as a plain int instead of an Int64 also gives
    // null.
    const struct Case
    {
        const char *name;
        ArgList body;
        bool isNull;
        bool flag;
    } cases[] = {
        {"no flag", bodyOf(5, qint64(9)), false, false},
        {"flag", bodyOf(5, qint64(9), true), false, true},
        {"flag not a Bool", bodyOf(5, qint64(9), qint8(1)), true, false},
        {"one entry more", bodyOf(5, qint64(9), true, QStringLiteral("x")), false, false},
        {"room id not an Int64", bodyOf(5, 9, true), true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const int linesBefore = criticalCountStartingWith(wrongRoomArgs);
        // All three flag requests read the same body by the same rule, so a null case logs three
        // lines, one per message.
        const auto archived = SetRoomArchivedRequest::fromArgs(testCase.body);
        const auto pinned = SetRoomPinnedRequest::fromArgs(testCase.body);
        const auto muted = SetRoomNotificationsMutedRequest::fromArgs(testCase.body);
        EXPECT_EQ(archived.isNull(), testCase.isNull);
        EXPECT_EQ(pinned.isNull(), testCase.isNull);
        EXPECT_EQ(muted.isNull(), testCase.isNull);
        EXPECT_EQ(archived.isRoomArchived(), testCase.flag);
        EXPECT_EQ(pinned.isRoomPinned(), testCase.flag);
        EXPECT_EQ(muted.isRoomNotificationsMuted(), testCase.flag);
        EXPECT_EQ(criticalCountStartingWith(wrongRoomArgs) - linesBefore, testCase.isNull ? 3 : 0);
    }
    // The body without a flag shows the flag as false and the room id 9 in the text form.
    EXPECT_EQ(SetRoomPinnedRequest::fromArgs(cases[0].body).toString(),
              QStringLiteral("SetRoomPinnedRequest[m_roomId=9, m_isRoomPinned=false]"));
}

// These fields have no default. A body that lacks one decodes to null with exactly one "Wrong
// args:" line, while entries past the known fields are not read.
TEST_F(RoomMessagesTest, flagsWithoutDefaultAreRequiredAndExtraEntriesIgnored)
{
    const struct Case
    {
        const char *name;
        std::function<bool()> decodesToNull;
    } cases[] = {
        {"room setting without its flag",
         [] {
             return SetAutoAddNewUsersToRoomRequest::fromArgs(bodyOf(5, qint64(9))).isNull();
         }},
        {"moderator without its flag",
         [] {
             return SetPublicRoomModeratorRequest::fromArgs(bodyOf(5, qint64(9), qint64(4)))
                 .isNull();
         }},
        {"clone response without its room id",
         [] {
             // The empty no-error bytes fill the error entry, so only the created room id is
             // missing.
             return ClonePublicRoomResponse::fromArgs(bodyOf(5, ResponseError().toByteArray()))
                 .isNull();
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const int linesBefore = criticalCountStartingWith(wrongRoomArgs);
        EXPECT_TRUE(testCase.decodesToNull());
        EXPECT_EQ(criticalCountStartingWith(wrongRoomArgs) - linesBefore, 1);
    }

    // The trailing string is not read, and the flag before it still decodes as true.
    const auto autoAdd = SetAutoAddNewUsersToRoomRequest::fromArgs(
        bodyOf(5, qint64(9), true, QStringLiteral("newer")));
    EXPECT_TRUE(autoAdd.autoAddNewUsersToRoom());
    // The body gives the user id before the room id: 2, then 3.
    const auto addUser = AddUserToPublicRoomRequest::fromArgs(
        bodyOf(5, qint64(2), qint64(3), QStringLiteral("newer")));
    EXPECT_EQ(addUser.userId(), 2);
    EXPECT_EQ(addUser.roomId(), 3);
}

// RoomsByRoomIdsRequest joins ids without spaces and shows requestId().
// AddUserToPublicRoomsRequest uses ", " and does not show it, and neither does DeleteRoomRequest.
// The chart checksum shows as lowercase hex, or as nothing when it is empty.
TEST_F(RoomMessagesTest, textFormsShowTheirOwnListStylesAndRequestIdRule)
{
    const struct Case
    {
        QString actual;
        QString expected;
    } cases[] = {
        {RoomsByRoomIdsRequest::fromArgs(bodyOf(1, QList<qint64> {3, 7, 12})).toString(),
         QStringLiteral("RoomsByRoomIdsRequest[requestId()=1, m_roomIds={3,7,12}]")},
        {RoomsByRoomIdsRequest::fromArgs(bodyOf(1, QList<qint64>())).toString(),
         QStringLiteral("RoomsByRoomIdsRequest[requestId()=1, m_roomIds={}]")},
        {AddUserToPublicRoomsRequest::fromArgs(bodyOf(1, qint64(5), QList<qint64> {3, 7, 12}))
             .toString(),
         QStringLiteral("AddUserToPublicRoomsRequest[m_userId=5, m_roomIds={3, 7, 12}]")},
        {DeleteRoomRequest::fromArgs(bodyOf(1, qint64(4))).toString(),
         QStringLiteral("DeleteRoomRequest[m_roomId=4]")},
        {UsersToRoomsChartRequest(0, QByteArray()).toString(),
         QStringLiteral("UsersToRoomsChartRequest[requestId()=0, m_slaveChartChecksum=]")},
        {UsersToRoomsChartRequest(2, QByteArray("\x0a\xff", 2)).toString(),
         QStringLiteral("UsersToRoomsChartRequest[requestId()=2, m_slaveChartChecksum=0aff]")},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(testCase.actual, testCase.expected);
}

TEST_F(RoomMessagesTest, cloneResponseHoldsMinusOneUnlessARoomWasCreated)
{
    // A default response holds -1 as its created room id and prints as Null.
    EXPECT_EQ(ClonePublicRoomResponse().createdRoomId(), -1);
    EXPECT_EQ(ClonePublicRoomResponse().toString(),
              QStringLiteral("ClonePublicRoomResponse[Null]"));

    const ClonePublicRoomResponse refused(6, ResponseError(QStringLiteral("no")));
    // A refused response still writes three entries, with -1 in the room id position, index 2, so
    // readers that expect the id there keep working.
    const ArgList body = refused.toArgs();
    ASSERT_EQ(body.count(), 3);
    qint64 roomId = 0;
    ASSERT_TRUE(body.getInt64(2, &roomId));
    EXPECT_EQ(roomId, -1);
    const auto readBack = ClonePublicRoomResponse::fromArgs(body);
    EXPECT_EQ(readBack.error().errorCode(), ResponseErrorCode::CommonError);
    EXPECT_EQ(readBack.error().errorText(), QStringLiteral("no"));
    EXPECT_EQ(readBack.createdRoomId(), -1);

    // A response built with a room id carries no error, and the id 31 survives a round trip.
    const ClonePublicRoomResponse created(6, qint64(31));
    EXPECT_EQ(created.error().errorCode(), ResponseErrorCode::NoError);
    EXPECT_EQ(ClonePublicRoomResponse::fromArgs(created.toArgs()).createdRoomId(), 31);
}

} // namespace
