#include "WatcherWorld.h"

#include "permission_watchers/EffectivePermissions.h"

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

class EffectivePermissionsTest : public WatcherWorld
{
protected:
    // Reads only canIntercomTalk of the user's effective permissions in the room, the key every
    // layered case varies.
    PermissionState talkOf(qint64 userId, qint64 roomId)
    {
        return effectiveRoomPermissions(userId, roomId, engine()).canIntercomTalk();
    }
};

TEST_F(EffectivePermissionsTest, PublicRoomMemberCombinesBasicSpecificAndPersonal)
{
    // Each row gives the basic, specific, personal and expected state of talking. A specific
    // Denied overrides a basic Granted unless the personal value grants it again, a personal
    // Denied wins over a basic Granted, and in these rows a basic Denied is never lifted by the
    // layers below it.
    const struct
    {
        PermissionState basic, specific, personal, effective;
    } cases[] = {
        {G, I, I, G}, {G, D, I, D}, {G, D, G, G}, {G, G, I, G},
        {D, G, I, D}, {D, I, G, D}, {D, D, G, D}, {G, I, D, D},
    };
    for (const auto &c : cases) {
        setBasicPublicRoomPermissions(roomPermissions(G, {{RoomKey::canIntercomTalk, c.basic}}));
        setSpecificRoomPermissions(publicRoom,
                                   roomPermissions(I, {{RoomKey::canIntercomTalk, c.specific}}));
        // The third argument is the moderator flag, kept false here, and the personal set varies
        // only talking.
        updateMember(member, publicRoom, false,
                     roomPermissions(I, {{RoomKey::canIntercomTalk, c.personal}}));
        EXPECT_EQ(talkOf(member, publicRoom), c.effective)
            << c.basic.name().toStdString() << ", " << c.specific.name().toStdString() << ", "
            << c.personal.name().toStdString();
    }
}

// Who is asked in which room, with the basic sets allowing talking, the room
// and every membership denying it.
TEST_F(EffectivePermissionsTest, RolesAndRoomTypesSelectTheLayers)
{
    const RoomPermissions denyTalk = roomPermissions(I, {{RoomKey::canIntercomTalk, D}});
    setSpecificRoomPermissions(publicRoom, denyTalk);
    setSpecificRoomPermissions(privateRoom, denyTalk);
    // Every listed user gets the denying personal set in both rooms, and only the moderator is
    // flagged as moderator.
    for (qint64 roomId : {publicRoom, privateRoom}) {
        for (qint64 userId : {moderator, member, suspendedAdmin, suspended})
            updateMember(userId, roomId, userId == moderator, denyTalk);
    }

    const struct
    {
        qint64 userId;
        PermissionState inPublicRoom, inPrivateRoom;
    } cases[] = {
        {admin, G, G}, // all granted to an active administrator who is a member
        {moderator, G, G}, // a moderator takes the basic public set alone
        {member, D, G}, // the private room follows the basic private set alone
        {outsider, D, D}, // no membership
        {suspendedAdmin, D, G}, // a suspended administrator is a plain member
        {suspended, D, G},      {missingUser, D, D},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(talkOf(c.userId, publicRoom), c.inPublicRoom) << c.userId;
        EXPECT_EQ(talkOf(c.userId, privateRoom), c.inPrivateRoom) << c.userId;
    }
    // A missing room or a non-member gives the whole all-denied set, not just a denied talking
    // key, even for an administrator.
    EXPECT_EQ(effectiveRoomPermissions(admin, missingRoom, engine()), RoomPermissions::allDenied());
    EXPECT_EQ(effectiveRoomPermissions(outsider, publicRoom, engine()),
              RoomPermissions::allDenied());
    // An administrator outside the room gets nothing there either.
    removeMember(admin, publicRoom);
    EXPECT_EQ(effectiveRoomPermissions(admin, publicRoom, engine()), RoomPermissions::allDenied());
}

TEST_F(EffectivePermissionsTest, PrivateRoomFollowsTheBasicPrivateSet)
{
    // Denying talking in the basic private set changes only the private room, and an active
    // administrator who is a member still gets it there.
    setBasicPrivateRoomPermissions(roomPermissions(G, {{RoomKey::canIntercomTalk, D}}));
    EXPECT_EQ(talkOf(member, privateRoom), D);
    EXPECT_EQ(talkOf(member, publicRoom), G);
    EXPECT_EQ(talkOf(admin, privateRoom), G);
}

TEST_F(EffectivePermissionsTest, DeniedCapabilitiesDenyWhatDependsOnThem)
{
    using K = RoomKey;
    // Each case pairs an input set with the set expected after resolving. Denying writing in a
    // thread also denies editing, attaching and sending files there, plus creating issues and
    // meetings in the main thread, and denying editing denies attaching to own messages.
    const struct
    {
        const char *label;
        RoomPermissions input;
        RoomPermissions expected;
    } cases[] = {
        {"Inherited reads as Denied", roomPermissions(I, {{K::canSendNudge, G}}),
         roomPermissions(D, {{K::canSendNudge, G}})},
        {"no writing in the main thread",
         roomPermissions(G, {{K::canSendTextMessagesInMainThread, D}}),
         roomPermissions(G,
                         {{K::canSendTextMessagesInMainThread, D},
                          {K::canEditOrDeleteOwnTextMessagesInMainThread, D},
                          {K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D},
                          {K::canSendFilesIntoRoomInMainThread, D},
                          {K::canCreateIssues, D},
                          {K::canCreateMeetings, D}})},
        {"no editing in the main thread",
         roomPermissions(G, {{K::canEditOrDeleteOwnTextMessagesInMainThread, D}}),
         roomPermissions(G,
                         {{K::canEditOrDeleteOwnTextMessagesInMainThread, D},
                          {K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D}})},
        {"no writing in discussions", roomPermissions(G, {{K::canSendTextMessagesInDiscussion, D}}),
         roomPermissions(G,
                         {{K::canSendTextMessagesInDiscussion, D},
                          {K::canEditOrDeleteOwnTextMessagesInDiscussion, D},
                          {K::canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, D},
                          {K::canSendFilesIntoRoomInDiscussion, D}})},
        {"no editing in discussions",
         roomPermissions(G, {{K::canEditOrDeleteOwnTextMessagesInDiscussion, D}}),
         roomPermissions(G,
                         {{K::canEditOrDeleteOwnTextMessagesInDiscussion, D},
                          {K::canAttachOrDeleteFilesInOwnTextMessagesInDiscussion, D}})},
        {"no intercom; screen sharing and nudges stay",
         roomPermissions(G, {{K::canUseIntercom, D}}),
         roomPermissions(G,
                         {{K::canUseIntercom, D},
                          {K::canIntercomListen, D},
                          {K::canIntercomTalk, D},
                          {K::canIntercomWatchVideo, D},
                          {K::canIntercomStreamVideo, D},
                          {K::canRecordMeetings, D}})},
    };
    // resolveRoomPermissions works on the set alone, with no user, room or engine.
    for (const auto &c : cases)
        EXPECT_EQ(resolveRoomPermissions(c.input), c.expected) << c.label;
}

TEST_F(EffectivePermissionsTest, GlobalPersonalValuesWinOverBasicOnes)
{
    using K = GlobalKey;
    const struct
    {
        PermissionState basic, personal, effective;
    } cases[] = {{D, G, G}, {G, D, D}, {G, I, G}, {D, I, D}};
    for (const auto &c : cases) {
        setBasicGlobalPermissions(globalPermissions(G, {{K::canCreatePublicRoom, c.basic}}));
        setPersonalGlobalPermissions(member,
                                     globalPermissions(I, {{K::canCreatePublicRoom, c.personal}}));
        EXPECT_EQ(effectiveGlobalPermissions(member, engine()).canCreatePublicRoom(), c.effective);
    }

    // Renewing a token goes with changing the password.
    setBasicGlobalPermissions(globalPermissions(G));
    // The whole set is compared, so denying the password change personally changes exactly two
    // keys of the effective set.
    setPersonalGlobalPermissions(member, globalPermissions(G, {{K::canChangePassword, D}}));
    EXPECT_EQ(effectiveGlobalPermissions(member, engine()),
              globalPermissions(G, {{K::canChangePassword, D}, {K::canRenewWebApiAccessToken, D}}));

    // An unknown user gets the all-denied global set.
    EXPECT_EQ(effectiveGlobalPermissions(missingUser, engine()), GlobalPermissions::allDenied());
}

} // namespace
