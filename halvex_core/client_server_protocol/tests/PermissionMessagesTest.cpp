/*
 * Checks how the permission-setting requests read and write their permission blobs. The global
 * request accepts both an ArgMap blob and an older body of two booleans. The room requests accept
 * only the ArgMap form, and a blob they cannot read makes the request null. Whatever form came in,
 * writing back gives the full ArgMap form with every key. Helpers build both blob forms and
 * flatten a permission set into one state per key, so expectations compare as plain lists.
 */
#include "BodyOf.h"
#include "messages/permissions/BasicGlobalPermissionsRequest.h"
#include "messages/permissions/SetBasicGlobalPermissionsRequest.h"
#include "messages/permissions/SetBasicPrivateRoomPermissionsRequest.h"
#include "messages/permissions/SetBasicPublicRoomPermissionsRequest.h"

#include "serialization/ArgMap.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using persistent_data_entities::GlobalPermissions;
using persistent_data_entities::PermissionState;
using persistent_data_entities::RoomPermissions;

namespace {

// The older global form is an args body of two booleans, serialized to bytes.
QByteArray legacyTwoFlagBlob(bool canCreatePrivateRoom, bool canCreatePublicRoom)
{
    return bodyOf(canCreatePrivateRoom, canCreatePublicRoom).toByteArray();
}

// A blob holding a single key with its state as Int8; every key not listed reads as Inherited.
QByteArray argMapBlob(qint16 key, qint8 state)
{
    ArgMap map;
    map.insertInt8(key, state);
    return map.toByteArray();
}

// Keys run from 1 to count inclusive, so index i of the list holds key i+1.
template<typename Permissions> QList<PermissionState> statesOf(const Permissions &permissions)
{
    QList<PermissionState> states;
    for (int key = 1; key <= Permissions::count; ++key)
        states.append(permissions.stateOfKey(key));
    return states;
}

// Inherited everywhere except the given keys.
template<typename Permissions>
QList<PermissionState> inheritedExcept(const QMap<int, PermissionState> &states)
{
    // Key k is stored at index k-1, matching statesOf.
    QList<PermissionState> all(Permissions::count, PermissionState::Inherited);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        all[it.key() - 1] = it.value();
    return all;
}

class PermissionMessagesTest : public test_support::LogCapturingTest
{
};

TEST_F(PermissionMessagesTest, globalPermissionBlobsReadInTheCurrentAndTheLegacyForm)
{
    constexpr auto granted = PermissionState::Granted;
    constexpr auto denied = PermissionState::Denied;
    // State 0 reads as Denied, as the "one key" case shows. In the older form, the false second
    // flag becomes Denied at key 2 and every other key becomes Granted.
    const struct Case
    {
        const char *name;
        QByteArray blob;
        QList<PermissionState> states;
    } cases[] = {
        {"empty blob", QByteArray(), inheritedExcept<GlobalPermissions>({})},
        {"one key", argMapBlob(4, 0), inheritedExcept<GlobalPermissions>({{4, denied}})},
        {"legacy two flags",
         legacyTwoFlagBlob(true, false),
         {granted, denied, granted, granted, granted, granted, granted}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Request id 3, then the blob. The blob is the request's only other field, which is why it
        // is written back at index 1.
        const auto request = SetBasicGlobalPermissionsRequest::fromArgs(bodyOf(3, testCase.blob));
        ASSERT_FALSE(request.isNull());
        EXPECT_EQ(statesOf(request.basicGlobalPermissions()), testCase.states);

        // Written back always in the current form, every key present.
        QByteArray written;
        ASSERT_TRUE(request.toArgs().getByteArray(1, &written));
        // Seven global keys at ten bytes each give 70 bytes, even for the empty blob.
        EXPECT_EQ(written.size(), 70);
        EXPECT_EQ(written, request.basicGlobalPermissions().toByteArray());
    }
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(PermissionMessagesTest, roomPermissionBlobsHaveNoLegacyForm)
{
    // Two booleans are not an ArgMap, so both room requests reject this body.
    const QByteArray legacy = legacyTwoFlagBlob(true, true);
    for (bool isPublic : {true, false}) {
        SCOPED_TRACE(isPublic ? "public" : "private");
        const int linesBefore = criticalCount();
        const bool isNull = isPublic
            ? SetBasicPublicRoomPermissionsRequest::fromArgs(bodyOf(3, legacy)).isNull()
            : SetBasicPrivateRoomPermissionsRequest::fromArgs(bodyOf(3, legacy)).isNull();
        EXPECT_TRUE(isNull);
        // Each rejection writes two lines, one from the ArgMap reader and one "Wrong args:".
        // Taking the difference keeps each iteration's count separate.
        EXPECT_EQ(criticalCount() - linesBefore, 2);
    }
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("ArgMap::fromByteArray failed")), 2);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 2);
}

TEST_F(PermissionMessagesTest, unknownStateNumberReadsAsInheritedAndTheRequestStays)
{
    // Key 19 is given 5, which names no state. Only that key falls back to Inherited, with one log
    // line, and the request itself stays non-null.
    const auto request
        = SetBasicPublicRoomPermissionsRequest::fromArgs(bodyOf(3, argMapBlob(19, 5)));
    ASSERT_FALSE(request.isNull());
    EXPECT_EQ(request.basicPublicRoomPermissions().canSendNudge(), PermissionState::Inherited);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected intValue: 5")), 1);
}

TEST_F(PermissionMessagesTest, everyRoomKeyTravelsAsTenBytes)
{
    QList<PermissionState> mixed;
    ArgMap map;
    // States cycle through key % 3. For example, key 1 gets 1 (Granted), key 2 gets 2, and key 3
    // gets 0 (Denied).
    for (int key = 1; key <= RoomPermissions::count; ++key) {
        mixed.append(PermissionState::fromInt(key % 3));
        map.insertInt8(qint16(key), qint8(key % 3));
    }
    const auto request
        = SetBasicPrivateRoomPermissionsRequest::fromArgs(bodyOf(3, map.toByteArray()));
    EXPECT_EQ(statesOf(request.basicPrivateRoomPermissions()), mixed);

    QByteArray written;
    ASSERT_TRUE(request.toArgs().getByteArray(1, &written));
    // 24 room keys at ten bytes each give 240 bytes.
    EXPECT_EQ(written.size(), 240);
    // Key 1, Granted: the Int16 key, then the one-entry list holding the Int8.
    EXPECT_EQ(written.left(10), QByteArray::fromHex("04010018020000000201"));
}

TEST_F(PermissionMessagesTest, onlyTheQueriesPrintTheRequestId)
{
    // A trailing string after the request id is ignored, and the query still prints its id. The
    // setter below prints only its permission set.
    EXPECT_EQ(
        BasicGlobalPermissionsRequest::fromArgs(bodyOf(7, QStringLiteral("newer"))).toString(),
        QStringLiteral("BasicGlobalPermissionsRequest[requestId()=7]"));
    EXPECT_EQ(SetBasicGlobalPermissionsRequest(3, GlobalPermissions::allGranted()).toString(),
              QStringLiteral("SetBasicGlobalPermissionsRequest[m_basicGlobalPermissions=%1]")
                  .arg(GlobalPermissions::allGranted().toString()));
}

} // namespace
