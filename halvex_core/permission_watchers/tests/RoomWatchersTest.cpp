/*
 * Tests the room watchers by role and room type. It covers deleting, moderating, reading, pinning,
 * cloning, self-adding and self-removing, and then creating rooms, setting moderators, and adding
 * and removing members. rule<Watcher>() wraps one watcher class as a callable. expectByRole asks
 * that callable once per role against one room and compares the answers with a row of expected
 * texts. setRoomFlags sets the room's self-add and self-remove flags before the cases that depend
 * on them. Most cases are tables of requester, target and expected answer text.
 */
#include "WatcherWorld.h"

#include "permission_watchers/AddUserToPublicRoomPermissionWatcher.h"
#include "permission_watchers/AddUserToPublicRoomsPermissionWatcher.h"
#include "permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h"
#include "permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "permission_watchers/ClonePublicRoomPermissionWatcher.h"
#include "permission_watchers/CreatePrivateRoomPermissionWatcher.h"
#include "permission_watchers/CreatePublicRoomPermissionWatcher.h"
#include "permission_watchers/DeleteRoomPermissionWatcher.h"
#include "permission_watchers/ModeratePublicRoomPermissionWatcher.h"
#include "permission_watchers/ReadRoomContentPermissionWatcher.h"
#include "permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h"
#include "permission_watchers/SetPublicRoomModeratorPermissionWatcher.h"
#include "permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include <functional>

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

// The inactive-requester denial in its "UserStatus" wording, shared by several rows below.
const QString inactive = QStringLiteral("denied: UserStatus must be active.");

class RoomWatchersTest : public WatcherWorld
{
protected:
    // One watcher class over the roles, in the order of `roles`.
    using RoomRule = std::function<QString(RoomWatchersTest *, qint64 requester, qint64 roomId)>;

    template<typename Watcher> static RoomRule rule()
    {
        // The lambda captures nothing, so a table can hold one RoomRule per watcher class, built
        // inline.
        return [](RoomWatchersTest *test, qint64 requester, qint64 roomId) {
            return test->ask<Watcher>(requester, roomId);
        };
    }

    void expectByRole(const char *label, const RoomRule &rule, qint64 roomId,
                      const QStringList &expected)
    {
        // expected must hold at least as many answers as there are roles, matched by position. A
        // failure names the row, the room and the requester.
        for (std::size_t i = 0; i < roles.size(); ++i)
            EXPECT_EQ(rule(this, roles[i], roomId), expected.at(qsizetype(i)))
                << label << " in room " << roomId << " by user " << roles[i];
    }

    void setRoomFlags(qint64 roomId, bool selfAdd, bool selfRemove)
    {
        RoomProperties properties;
        // Both flags are passed in one update, so every call decides self-add and self-remove
        // together.
        properties.setCanUserSelfAddToThisRoom(selfAdd);
        properties.setCanUserSelfRemoveFromThisRoom(selfRemove);
        updateRoomProperties(roomId, properties);
    }
};

// Roles: admin, moderator, member, outsider, suspended admin, suspended member.
TEST_F(RoomWatchersTest, RoomRulesByRoleAndRoomType)
{
    // With both flags off, the self-add and self-remove rows show who may act without the room
    // allowing it.
    setRoomFlags(publicRoom, false, false);
    const QString nonMemberOfPublic = membershipText(outsider, publicRoom);
    const QString nonMemberOfPrivate = membershipText(outsider, privateRoom);
    const QString meetingRoom = QStringLiteral("denied: The meeting room type expected.");
    const QString onlyPublic = QStringLiteral("denied: Only RoomType::Public is allowed");
    const QString notClonable = QStringLiteral("denied: Only Public room can be cloned");
    // Cloning words the inactive denial as "User status", unlike the shared inactive text.
    const QString blankInactive = QStringLiteral("denied: User status must be active.");
    // Reading ignores user status, and pinning denies an outsider with no reason. Moderating
    // expects a meeting room and cloning a public one, and both self-rules refuse every private
    // room. A plain member may delete a private room but not the public one.
    const struct
    {
        const char *label;
        RoomRule rule;
        QStringList inPublicRoom;
        QStringList inPrivateRoom;
    } rows[] = {
        {"delete",
         rule<DeleteRoomPermissionWatcher>(),
         {granted, granted, denied, nonMemberOfPublic, inactive, inactive},
         {granted, granted, granted, nonMemberOfPrivate, inactive, inactive}},
        {"moderate",
         rule<ModeratePublicRoomPermissionWatcher>(),
         {granted, granted, QStringLiteral("denied: Moderator or admin rights required"),
          nonMemberOfPublic, inactive, inactive},
         {meetingRoom, meetingRoom, meetingRoom, nonMemberOfPrivate, inactive, inactive}},
        {"read",
         rule<ReadRoomContentPermissionWatcher>(),
         {granted, granted, granted, nonMemberOfPublic, granted, granted},
         {granted, granted, granted, nonMemberOfPrivate, granted, granted}},
        {"pin",
         rule<SetRoomPinnedOrArchivedOrMutedPermissionWatcher>(),
         {granted, granted, granted, denied, granted, granted},
         {granted, granted, granted, denied, granted, granted}},
        {"clone",
         rule<ClonePublicRoomPermissionWatcher>(),
         {granted, granted, granted, nonMemberOfPublic, blankInactive, blankInactive},
         {notClonable, notClonable, notClonable, notClonable, notClonable, notClonable}},
        {"self-add",
         rule<CanUserSelfAddToRoomPermissionWatcher>(),
         {granted, denied, denied, denied, denied, denied},
         {onlyPublic, onlyPublic, onlyPublic, onlyPublic, onlyPublic, onlyPublic}},
        {"self-remove",
         rule<CanUserSelfRemoveFromRoomPermissionWatcher>(),
         {granted, granted, denied, denied, denied, denied},
         {onlyPublic, onlyPublic, onlyPublic, onlyPublic, onlyPublic, onlyPublic}},
    };
    for (const auto &row : rows) {
        expectByRole(row.label, row.rule, publicRoom, row.inPublicRoom);
        expectByRole(row.label, row.rule, privateRoom, row.inPrivateRoom);
    }

    const QString missing = QStringLiteral("denied: Room not found by roomId=999.");
    // Each of these rules names the missing room in its denial. Pinning is left out because it
    // logs the reason instead.
    for (const RoomRule &rule :
         {rule<DeleteRoomPermissionWatcher>(), rule<ModeratePublicRoomPermissionWatcher>(),
          rule<ClonePublicRoomPermissionWatcher>(), rule<CanUserSelfAddToRoomPermissionWatcher>(),
          rule<CanUserSelfRemoveFromRoomPermissionWatcher>()})
        EXPECT_EQ(rule(this, admin, missingRoom), missing);
    // A requester who does not exist is refused with a text naming its user id.
    EXPECT_EQ(ask<DeleteRoomPermissionWatcher>(missingUser, publicRoom),
              "denied: User not found by userId=99.");
}

TEST_F(RoomWatchersTest, PinningLogsWhatIsMissingInsteadOfTellingIt)
{
    // Pinning in a missing room returns a bare denial and writes the not-found text once at
    // critical level.
    EXPECT_EQ(ask<SetRoomPinnedOrArchivedOrMutedPermissionWatcher>(member, missingRoom), denied);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("\"Room not found by roomId=999.\"")), 1);
    // The same holds for a non-member: the failed membership lookup appears only in the log.
    EXPECT_EQ(ask<SetRoomPinnedOrArchivedOrMutedPermissionWatcher>(outsider, publicRoom), denied);
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("\"UserToRoomRelation not found by userId=4 and roomId=10.\"")),
              1);
}

TEST_F(RoomWatchersTest, SelfRemovalAndSelfAddFollowTheRoomsFlags)
{
    // With both flags on, every role may add or remove itself, including the suspended users and
    // the outsider.
    setRoomFlags(publicRoom, true, true);
    expectByRole("self-add", rule<CanUserSelfAddToRoomPermissionWatcher>(), publicRoom,
                 {granted, granted, granted, granted, granted, granted});
    expectByRole("self-remove", rule<CanUserSelfRemoveFromRoomPermissionWatcher>(), publicRoom,
                 {granted, granted, granted, granted, granted, granted});
}

TEST_F(RoomWatchersTest, CreatingRooms)
{
    using K = GlobalKey;
    addUser(7, UserStatus::Active, false);
    // The row with target -1, labelled no partner, is granted like a new partner. member is
    // refused a second private room with user 8, but admin gets one even with global rights
    // denied. suspendedAdmin is refused both kinds of room, with differently worded inactive
    // texts.
    const struct
    {
        const char *label;
        GlobalPermissions basic;
        qint64 requester;
        qint64 target;
        QString privateRoomAnswer;
        QString publicRoomAnswer;
    } cases[] = {
        {"with yourself", globalPermissions(PermissionState::Granted), member, member,
         "denied: Private chat with yourself", granted},
        {"no partner", globalPermissions(PermissionState::Granted), member, -1, granted, granted},
        {"a new partner", globalPermissions(PermissionState::Granted), member, 7, granted, granted},
        {"a second private room", globalPermissions(PermissionState::Granted), member, 8, denied,
         granted},
        {"an administrator's second private room", globalPermissions(PermissionState::Denied),
         admin, 8, granted, granted},
        {"without the rights", globalPermissions(PermissionState::Denied), member, 7, denied,
         "denied: Denied by permission settings."},
        {"public rooms only",
         globalPermissions(PermissionState::Granted,
                           {{K::canCreatePrivateRoom, PermissionState::Denied}}),
         member, 7, denied, granted},
        {"suspended administrator", globalPermissions(PermissionState::Granted), suspendedAdmin, 7,
         inactive, "denied: User status must be active."},
        {"missing requester", globalPermissions(PermissionState::Granted), missingUser, 7,
         "denied: User not found by userId=99.", "denied: User not found by userId=99."},
    };
    // User 8 already shares a private room with member and with admin, created before the loop,
    // and the second-private-room rows rely on that.
    addUser(8, UserStatus::Active, false);
    m_engine->roomEngine()->createPrivateRoom(member, 8);
    m_engine->roomEngine()->createPrivateRoom(admin, 8);
    for (const auto &c : cases) {
        // The basic global set is replaced on every row, so no row inherits the previous row's
        // rights.
        setBasicGlobalPermissions(c.basic);
        EXPECT_EQ(ask<CreatePrivateRoomPermissionWatcher>(c.requester, c.target),
                  c.privateRoomAnswer)
            << c.label;
        EXPECT_EQ(ask<CreatePublicRoomPermissionWatcher>(c.requester), c.publicRoomAnswer)
            << c.label;
    }
}

TEST_F(RoomWatchersTest, SettingModerators)
{
    addUser(7, UserStatus::Active, false);
    const struct
    {
        const char *label;
        qint64 requester;
        qint64 roomId;
        qint64 target;
        bool isModerator;
        QString expected;
    } cases[] = {
        {"grant by a moderator", moderator, publicRoom, member, true, granted},
        {"grant by an administrator", admin, publicRoom, member, true, granted},
        {"grant by a member", member, publicRoom, suspended, true,
         "denied: Room moderator or Admin privilege required"},
        {"grant by a suspended administrator", suspendedAdmin, publicRoom, member, true,
         "denied: Room moderator or Admin privilege required"},
        {"grant by a non-member", outsider, publicRoom, member, true,
         membershipText(outsider, publicRoom)},
        {"in a private room", moderator, privateRoom, member, true,
         "denied: Cannot set moderator for private room."},
        {"to a non-member", moderator, publicRoom, 7, true, membershipText(7, publicRoom)},
        {"already moderator", admin, publicRoom, moderator, true,
         "denied: The target user is already moderator"},
        {"already not moderator", admin, publicRoom, member, false,
         "denied: The target user is already not moderator"},
        {"revoking the last moderator", admin, publicRoom, moderator, false,
         "denied: Cannot disable the last moderator in this room."},
    };
    // The rows cover who may set the flag, in which room and for whom. A member or a suspended
    // administrator lacks the privilege, a private room is refused, and the target must be a
    // member whose flag would actually change.
    for (const auto &c : cases)
        EXPECT_EQ(ask<SetPublicRoomModeratorPermissionWatcher>(c.requester, c.roomId, c.target,
                                                               c.isModerator),
                  c.expected)
            << c.label;

    // Making member a second moderator lifts the last-moderator rule, so moderator's flag may now
    // be revoked.
    updateMember(member, publicRoom, true);
    EXPECT_EQ(ask<SetPublicRoomModeratorPermissionWatcher>(admin, publicRoom, moderator, false),
              granted);
}

TEST_F(RoomWatchersTest, AddingMembers)
{
    addUser(7, UserStatus::Active, false);
    addRoom(30, RoomType::Public);
    // moderator is a moderator of room 30 too, so the checks below pass the moderator test in both
    // rooms.
    addMember(moderator, 30, true);
    const struct
    {
        const char *label;
        bool selfAdd;
        qint64 requester;
        qint64 userId;
        qint64 roomId;
        QString expected;
    } cases[] = {
        {"by a moderator", false, moderator, 7, publicRoom, granted},
        {"by a member", false, member, 7, publicRoom, denied},
        {"into a self-service room, anyone by anyone", true, outsider, 7, publicRoom, granted},
        {"a missing user", false, moderator, missingUser, publicRoom, "denied: User is not exists"},
        {"into a missing room", false, admin, 7, missingRoom, denied},
        {"into a private room", false, admin, 7, privateRoom, denied},
        {"a member again", false, moderator, member, publicRoom, "denied: User is already in Room"},
    };
    for (const auto &c : cases) {
        // Each row sets the self-add flag it needs and keeps self-remove on. With self-add on,
        // even an outsider may add user 7.
        setRoomFlags(publicRoom, c.selfAdd, true);
        EXPECT_EQ(ask<AddUserToPublicRoomPermissionWatcher>(c.requester, c.userId, c.roomId),
                  c.expected)
            << c.label;
    }

    setRoomFlags(publicRoom, false, true);
    // Each listed room is checked, and user 7 may join both.
    EXPECT_EQ(ask<AddUserToPublicRoomsPermissionWatcher>(moderator, qint64(7),
                                                         QList<qint64> {publicRoom, 30}),
              granted);
    // member is already in publicRoom, so the whole list is refused even though that room comes
    // second.
    EXPECT_EQ(ask<AddUserToPublicRoomsPermissionWatcher>(moderator, qint64(member),
                                                         QList<qint64> {30, publicRoom}),
              "denied: User is already in Room");
    // An empty list is granted, even for a requester who moderates nothing.
    EXPECT_EQ(ask<AddUserToPublicRoomsPermissionWatcher>(member, qint64(7), QList<qint64> {}),
              granted);
    // A long list of one room repeated still reaches the room listed after it.
    EXPECT_EQ(ask<AddUserToPublicRoomsPermissionWatcher>(
                  moderator, qint64(member), QList<qint64>(100000, 30) << publicRoom),
              "denied: User is already in Room");
}

TEST_F(RoomWatchersTest, RemovingMembers)
{
    // A member cannot remove another user, and leaving needs the self-remove flag. A non-member
    // gets the lookup-failure text, and the only moderator cannot leave even with the flag on.
    const struct
    {
        const char *label;
        bool selfRemove;
        qint64 requester;
        qint64 userId;
        QString expected;
    } cases[] = {
        {"a member by a moderator", false, moderator, member, granted},
        {"a member by a member", true, member, suspended, denied},
        {"leaving where allowed", true, member, member, granted},
        {"leaving where not allowed", false, member, member, denied},
        {"a non-member", false, admin, outsider, membershipText(outsider, publicRoom)},
        {"the last moderator leaving", true, moderator, moderator,
         "denied: Removing last Moderator from Public Room is forbidden"},
    };
    for (const auto &c : cases) {
        // Each row sets only the self-remove flag, and self-add stays off.
        setRoomFlags(publicRoom, false, c.selfRemove);
        EXPECT_EQ(ask<RemoveUserFromPublicRoomPermissionWatcher>(c.requester, c.userId, publicRoom),
                  c.expected)
            << c.label;
    }

    // With a second moderator one may go; moderators leave when they may.
    updateMember(member, publicRoom, true);
    setRoomFlags(publicRoom, false, false);
    // The flag is off, yet moderator may still remove itself.
    EXPECT_EQ(ask<RemoveUserFromPublicRoomPermissionWatcher>(moderator, moderator, publicRoom),
              granted);
    // An administrator may also remove moderator now that member moderates the room as well.
    EXPECT_EQ(ask<RemoveUserFromPublicRoomPermissionWatcher>(admin, moderator, publicRoom),
              granted);
}

} // namespace
