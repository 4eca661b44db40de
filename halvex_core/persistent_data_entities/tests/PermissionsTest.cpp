/*
 * Tests permission layers and the permission sets they resolve. PermissionStateLayers resolves one
 * permission from a stack of states appended bottom first, each with a flag that marks the layer
 * as one that can only restrict. RoomPermissionsLayers and GlobalPermissionsLayers apply the same
 * idea field by field. Also covered are ArgMap blobs keyed by field number, lenient reading of bad
 * or legacy blobs, the main-thread and discussion queries, and the text forms. The fixture counts
 * critical log messages so that each test can check what reading logged.
 */
#include "permissions/GlobalPermissionsLayers.h"
#include "permissions/RoomPermissionsLayers.h"

#include "EntityPrinters.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

constexpr PermissionState::Value D = PermissionState::Denied;
constexpr PermissionState::Value G = PermissionState::Granted;
constexpr PermissionState::Value I = PermissionState::Inherited;

class PermissionsTest : public LogCapturingTest
{
protected:
    // Key 19 is the send-nudge field, the nineteenth label in the TextForms list below. Index 18
    // therefore sets only that field and leaves every other field Inherited.
    static RoomPermissions roomSetWithSendNudge(PermissionState state)
    {
        QList<PermissionState> states(RoomPermissions::count, PermissionState::Inherited);
        states[19 - 1] = state;
        return fromStates<RoomPermissions>(states);
    }

    // GlobalPermissions takes 7 states and RoomPermissions 24, both positionally in key order. The
    // count picks the constructor call, and if constexpr keeps the other branch from being
    // instantiated for the wrong type.
    template<typename Set> static Set fromStates(const QList<PermissionState> &s)
    {
        if constexpr (Set::count == 7)
            return Set(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
        else
            return Set(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11],
                       s[12], s[13], s[14], s[15], s[16], s[17], s[18], s[19], s[20], s[21], s[22],
                       s[23]);
    }

    // Reads the states back by key, with keys running from 1 to count, so list index i holds key i
    // + 1.
    template<typename Set> static QList<PermissionState> states(const Set &set)
    {
        QList<PermissionState> list;
        for (int key = 1; key <= Set::count; ++key)
            list.append(set.stateOfKey(key));
        return list;
    }

    // Every field a different state, so a swapped key shows.
    template<typename Set> static Set mixedSet()
    {
        // Key k gets fromInt(k % 3), so the states repeat every three keys and any two
        // neighbouring keys differ. Value 0 reads as Denied, as ReadingBlobs shows.
        QList<PermissionState> s;
        for (int key = 1; key <= Set::count; ++key)
            s.append(PermissionState::fromInt(key % 3));
        return fromStates<Set>(s);
    }
};

TEST_F(PermissionsTest, SingleActionLayerTruthTable)
{
    struct Case
    {
        QList<PermissionState::Value> states;
        QList<bool> canOnlyRestrict;
        PermissionState::Value expected;
    };
    // Read each row bottom layer first. Without flags, a later non-Inherited state replaces the
    // result ({G, D} gives D, {D, G} gives G), and Inherited passes it through ({G, I} gives G).
    // With flags, a restricting Granted counts as Inherited ({D, G} with the top flagged gives D).
    // A grant above a restricting layer does not lift a denial from beneath it ({D, I, G} gives
    // D). A restricting Denied with Granted both beneath and above gives G ({G, D, G}).
    const QList<Case> cases = {
        {{}, {}, I},
        {{I}, {false}, I},
        {{G}, {true}, G}, // a bottom layer keeps what it is given
        {{G, I}, {false, false}, G},
        {{G, D}, {false, false}, D},
        {{I, I}, {false, false}, I},
        {{D, G}, {false, false}, G},
        {{G, G}, {false, true}, G}, // the restricting Granted becomes Inherited
        {{D, G}, {false, true}, D},
        {{D, G}, {true, false}, D}, // a bottom restricting layer that denies
        {{G, G}, {true, false}, G},
        {{G, G, I}, {false, true, false}, G},
        {{D, I, G}, {false, true, false}, D},
        {{G, D, G}, {false, true, false}, G},
        {{G, D, I}, {false, true, false}, D},
        {{D, I, I}, {false, true, true}, D},
        {{D, I, G}, {false, true, true}, D},
        {{G, I, G}, {false, true, true}, G},
        {{D, G, I, G}, {false, false, true, false}, G}, // beneath the restricting layer: Granted
        {{G, D, G, G}, {false, false, true, false}, D}, // beneath the restricting layer: Denied
    };
    for (const Case &c : cases) {
        // Each row appends its layers bottom first with their flags, and the failure message lists
        // the state names in that order.
        PermissionStateLayers layers;
        for (qsizetype i = 0; i < c.states.size(); ++i)
            layers.append(c.states.at(i), c.canOnlyRestrict.at(i));
        QStringList stack;
        for (auto state : c.states)
            stack.append(PermissionState(state).name());
        EXPECT_EQ(layers.resolve(), c.expected) << stack.join(' ').toStdString();
    }
}

TEST_F(PermissionsTest, SetLayersResolveFieldByFieldWithTheirFlags)
{
    RoomPermissionsLayers room;
    // Field by field this is the truth-table row {D, I, G} with the middle layer flagged, which
    // resolves to D.
    room.append(RoomPermissions::allDenied(), false);
    room.append(roomSetWithSendNudge(PermissionState::Inherited), true);
    room.append(RoomPermissions::allGranted(), false);
    // Beneath the restricting layer everything is denied, so the top cannot grant.
    EXPECT_EQ(room.resolve(), RoomPermissions::allDenied());

    RoomPermissionsLayers restrictedNudge;
    restrictedNudge.append(RoomPermissions::allGranted(), false);
    restrictedNudge.append(roomSetWithSendNudge(PermissionState::Denied), true);
    // The restricting layer denies only the nudge, so that field resolves Denied, while the fields
    // it leaves Inherited keep the Granted from beneath.
    const RoomPermissions resolved = restrictedNudge.resolve();
    EXPECT_EQ(resolved.canSendNudge(), PermissionState::Denied);
    EXPECT_EQ(resolved.canShareScreen(), PermissionState::Granted);

    GlobalPermissionsLayers global;
    // Global layers are appended without a restricting flag. The Inherited fields of the top layer
    // fall through to the all-granted bottom, giving (D, G, G, D, G, G, G).
    global.append(GlobalPermissions::allGranted());
    global.append(GlobalPermissions(D, I, I, D, I, I, G));
    EXPECT_EQ(global.resolve(), GlobalPermissions(D, G, G, D, G, G, G));
    // With no layers at all, resolve returns a default GlobalPermissions.
    EXPECT_EQ(GlobalPermissionsLayers().resolve(), GlobalPermissions());
}

TEST_F(PermissionsTest, BlobsRoundTripAndHoldEveryKeyAsInt8)
{
    const GlobalPermissions global = mixedSet<GlobalPermissions>();
    EXPECT_EQ(GlobalPermissions::fromByteArray(global.toByteArray()), global);
    const RoomPermissions room = mixedSet<RoomPermissions>();
    EXPECT_EQ(RoomPermissions::fromByteArray(room.toByteArray()), room);

    ArgMap map;
    // The room blob is an ArgMap keyed by field numbers 1 to 24, each holding the state's int as
    // Int8. With mixedSet that value is key % 3.
    ASSERT_TRUE(ArgMap::fromByteArray(room.toByteArray(), &map));
    for (int key = 1; key <= 24; ++key) {
        qint8 value = -1;
        ASSERT_TRUE(map.getInt8(qint16(key), &value)) << key;
        EXPECT_EQ(value, key % 3) << key;
    }
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(PermissionsTest, ReadingBlobs)
{
    // An empty blob reads as the default set for both kinds and logs nothing.
    EXPECT_EQ(GlobalPermissions::fromByteArray(QByteArray()), GlobalPermissions());
    EXPECT_EQ(RoomPermissions::fromByteArray(QByteArray()), RoomPermissions());
    EXPECT_EQ(criticalCount(), 0);

    ArgMap outOfRange;
    // Key 3 holds 7, which is not a state value, and key 4 holds a String instead of an Int8. Both
    // fields stay Inherited, while key 1 with 0 still reads as Denied, and the value 7 is named in
    // a critical message.
    outOfRange.insertInt8(3, 7);
    outOfRange.insertString(4, "x");
    outOfRange.insertInt8(1, 0);
    const RoomPermissions room = RoomPermissions::fromByteArray(outOfRange.toByteArray());
    EXPECT_EQ(room.canEditOrDeleteOwnTextMessagesInMainThread(), PermissionState::Inherited);
    EXPECT_EQ(room.canEditOrDeleteOwnTextMessagesInDiscussion(), PermissionState::Inherited);
    EXPECT_EQ(room.canSendTextMessagesInMainThread(), PermissionState::Denied);
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue: 7"), 1);

    // Clearing the captured log makes the count below cover only the two reads that follow.
    logs().clear();
    RoomPermissions target = RoomPermissions::allGranted();
    // When the bytes fail to parse, the overload with a target returns false and leaves the target
    // as it was. The overload without a target returns the default set.
    EXPECT_FALSE(RoomPermissions::fromByteArray(QByteArray("\x63garbage"), &target));
    EXPECT_EQ(target, RoomPermissions::allGranted());
    EXPECT_EQ(RoomPermissions::fromByteArray(QByteArray("\x63garbage")), RoomPermissions());
    EXPECT_EQ(criticalCountStartingWith("ArgMap::fromByteArray failed"), 2);
}

TEST_F(PermissionsTest, LegacyGlobalBlob)
{
    struct Case
    {
        bool privateRoom;
        bool publicRoom;
        GlobalPermissions expected;
    };
    const QList<Case> cases = {
        {true, false, GlobalPermissions(G, D, G, G, G, G, G)},
        {false, true, GlobalPermissions(D, G, G, G, G, G, G)},
    };
    for (const Case &c : cases) {
        // A legacy global blob is an ArgList whose first two Bools are the private-room and
        // public-room creation rights. A true flag becomes Granted and a false one Denied, and
        // every other permission comes out Granted. A trailing entry such as this String does not
        // stop the read.
        ArgList legacy;
        legacy.appendBool(c.privateRoom);
        legacy.appendBool(c.publicRoom);
        legacy.appendString("ignored");
        GlobalPermissions read;
        EXPECT_TRUE(GlobalPermissions::fromByteArray(legacy.toByteArray(), &read));
        EXPECT_EQ(read, c.expected);
    }

    // One Bool alone is no legacy blob, and no ArgMap either.
    ArgList oneFlag;
    oneFlag.appendBool(true);
    GlobalPermissions untouched = GlobalPermissions::allDenied();
    // The failed read leaves the all-denied target unchanged and logs one ArgMap failure.
    EXPECT_FALSE(GlobalPermissions::fromByteArray(oneFlag.toByteArray(), &untouched));
    EXPECT_EQ(untouched, GlobalPermissions::allDenied());
    EXPECT_EQ(criticalCountStartingWith("ArgMap::fromByteArray failed"), 1);
}

TEST_F(PermissionsTest, NamedQueriesPickMainThreadOrDiscussion)
{
    // Fields 1 to 8 form main-thread and discussion pairs. Each query taking a bool returns the
    // first field of its pair for false and the second for true.
    const RoomPermissions room(D, G, G, D, D, G, G, D, I, I, I, I, I, I, I, I, I, I, I, I, I, I, I,
                               I);
    EXPECT_EQ(room.canSendTextMessages(false), D);
    EXPECT_EQ(room.canSendTextMessages(true), G);
    EXPECT_EQ(room.canEditOrDeleteOwnTextMessages(false), G);
    EXPECT_EQ(room.canEditOrDeleteOwnTextMessages(true), D);
    EXPECT_EQ(room.canAttachOrDeleteFilesInOwnTextMessages(false), D);
    EXPECT_EQ(room.canAttachOrDeleteFilesInOwnTextMessages(true), G);
    EXPECT_EQ(room.canSendFilesIntoRoom(false), G);
    EXPECT_EQ(room.canSendFilesIntoRoom(true), D);
}

TEST_F(PermissionsTest, TextForms)
{
    EXPECT_EQ(GlobalPermissions::allGranted().toString(),
              "GlobalPermissions[m_canCreatePrivateRoom.name()=Granted, "
              "m_canCreatePublicRoom.name()=Granted, "
              "m_canSeeOtherUsersPropertiesPersonalDetails.name()=Granted, "
              "m_canChangePassword.name()=Granted, m_uiCanSeeTaskBoard.name()=Granted, "
              "m_uiCanSeeMeetingBoard.name()=Granted, "
              "m_canRenewWebApiAccessToken.name()=Granted]");
    // Room sets print each field as its number, 0 for Denied, while GlobalPermissions prints state
    // names.
    const QString room = RoomPermissions::allDenied().toString();
    EXPECT_TRUE(room.startsWith("RoomPermissions[m_canSendTextMessagesInMainThread=0, "
                                "m_canSendTextMessagesInDiscussion=0, "))
        << room.toStdString();
    EXPECT_TRUE(room.endsWith(", m_canCreateIssues=0, m_canCreateMeetings=0]"));
    // Counting the '=' signs confirms that all 24 fields are printed.
    EXPECT_EQ(room.count('='), 24);

    // Every label in key order, each value its number.
    const QStringList roomLabels = {
        "m_canSendTextMessagesInMainThread",
        "m_canSendTextMessagesInDiscussion",
        "m_canEditOrDeleteOwnTextMessagesInMainThread",
        "m_canEditOrDeleteOwnTextMessagesInDiscussion",
        "m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread",
        "m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion",
        "m_canSendFilesIntoRoomInMainThread",
        "m_canSendFilesIntoRoomInDiscussion",
        "m_canReactToTextMessagesWithEmojiInMainThread",
        "m_canReactToTextMessagesWithEmojiInDiscussion",
        "m_canChangePropertiesOfUnrelatedIssues",
        "m_canRecordMeetings",
        "m_canUseIntercom",
        "m_canIntercomListen",
        "m_canIntercomTalk",
        "m_canIntercomWatchVideo",
        "m_canIntercomStreamVideo",
        "m_canShareScreen",
        "m_canSendNudge",
        "m_uiCanSeeWhoReadTextMessageInMainThread",
        "m_uiCanSeeWhoReadTextMessageInDiscussion",
        "m_uiCanSeeRoomSidebar",
        "m_canCreateIssues",
        "m_canCreateMeetings",
    };
    QStringList pairs;
    for (qsizetype i = 0; i < roomLabels.size(); ++i)
        pairs.append(roomLabels.at(i) + "=" + QString::number((i + 1) % 3));
    EXPECT_EQ(mixedSet<RoomPermissions>().toString(), "RoomPermissions[" + pairs.join(", ") + "]");
}

} // namespace
} // namespace persistent_data_entities
