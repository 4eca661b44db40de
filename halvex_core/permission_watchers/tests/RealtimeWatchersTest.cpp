/*
 * Tests the real-time watchers for nudges, screen sharing, the intercom rights and calls, and the
 * filter that trims an intercom summary to what a user may do. answersOf asks seven watchers for
 * one requester and room and joins their answers, so a case can state a whole row of expectations
 * at once. Tests set the basic room permissions and add users, rooms and memberships through the
 * fixture. They then compare the answers per role and room type.
 */
#include "WatcherWorld.h"

#include "permission_watchers/CanCallPermissionWatcher.h"
#include "permission_watchers/CanSendNudgePermissionWatcher.h"
#include "permission_watchers/IntercomListenPermissionWatcher.h"
#include "permission_watchers/IntercomStreamVideoPermissionWatcher.h"
#include "permission_watchers/IntercomSummaryFilter.h"
#include "permission_watchers/IntercomTalkPermissionWatcher.h"
#include "permission_watchers/IntercomWatchVideoPermissionWatcher.h"
#include "permission_watchers/ShareScreenPermissionWatcher.h"

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

class RealtimeWatchersTest : public WatcherWorld
{
protected:
    // The answers of the six single-permission watchers and the call, in
    // that order, joined by blanks.
    QString answersOf(qint64 requester, qint64 roomId)
    {
        // This order fixes the column order of every expected string below.
        const QStringList answers = {
            ask<CanSendNudgePermissionWatcher>(requester, roomId),
            ask<ShareScreenPermissionWatcher>(requester, roomId),
            ask<IntercomListenPermissionWatcher>(requester, roomId),
            ask<IntercomTalkPermissionWatcher>(requester, roomId),
            ask<IntercomWatchVideoPermissionWatcher>(requester, roomId),
            ask<IntercomStreamVideoPermissionWatcher>(requester, roomId),
            ask<CanCallPermissionWatcher>(requester, roomId),
        };
        return answers.join(QLatin1Char(' '));
    }
};

TEST_F(RealtimeWatchersTest, EachWatcherReadsItsOwnPermission)
{
    using K = RoomKey;
    // The rows show what a call needs. Losing the intercom or talking denies the call too, while
    // losing nudges, screen sharing or both video rights leaves it granted.
    const struct
    {
        const char *label;
        RoomPermissions basic;
        const char *expected; // nudge screen listen talk watch stream call
    } cases[] = {
        {"everything", roomPermissions(G),
         "granted granted granted granted granted granted granted"},
        {"no intercom", roomPermissions(G, {{K::canUseIntercom, D}}),
         "granted granted denied denied denied denied denied"},
        {"no nudges", roomPermissions(G, {{K::canSendNudge, D}}),
         "denied granted granted granted granted granted granted"},
        {"no screen", roomPermissions(G, {{K::canShareScreen, D}}),
         "granted denied granted granted granted granted granted"},
        {"no talking", roomPermissions(G, {{K::canIntercomTalk, D}}),
         "granted granted granted denied granted granted denied"},
        {"no video",
         roomPermissions(G, {{K::canIntercomWatchVideo, D}, {K::canIntercomStreamVideo, D}}),
         "granted granted granted granted denied denied granted"},
    };
    // For each basic public set, member follows the set. admin is granted every right whatever the
    // set says, and outsider, who has no membership, is denied all seven.
    for (const auto &c : cases) {
        setBasicPublicRoomPermissions(c.basic);
        EXPECT_EQ(answersOf(member, publicRoom), QString::fromLatin1(c.expected)) << c.label;
        EXPECT_EQ(answersOf(admin, publicRoom),
                  "granted granted granted granted granted granted granted")
            << c.label;
        EXPECT_EQ(answersOf(outsider, publicRoom),
                  "denied denied denied denied denied denied denied")
            << c.label;
    }
    // A missing room denies even an administrator for all seven rights.
    EXPECT_EQ(answersOf(admin, missingRoom), "denied denied denied denied denied denied denied");
}

TEST_F(RealtimeWatchersTest, APrivateCallNeedsEveryMemberAndAPublicOneOnlyTheCaller)
{
    using K = RoomKey;
    // Room 30 is private, with member and user 7, and user 7's own membership denies talking.
    addUser(7, UserStatus::Active, false);
    addRoom(30, RoomType::Private);
    addMember(member, 30);
    addMember(7, 30, false, roomPermissions(I, {{K::canIntercomTalk, D}}));
    // In a private room the basic private set alone decides: the partner's
    // personal denial changes nothing.
    EXPECT_EQ(ask<CanCallPermissionWatcher>(member, qint64(30)), granted);

    // A caller who may talk everywhere (an administrator) with a partner who may not.
    setBasicPrivateRoomPermissions(roomPermissions(G, {{K::canIntercomTalk, D}}));
    // The administrator joins the private room whose basic set now denies talking. The call is
    // denied because the other members may not talk.
    addMember(admin, 30);
    EXPECT_EQ(ask<CanCallPermissionWatcher>(admin, qint64(30)), denied);
    // With member and user 7 removed the administrator is alone, and the call is granted.
    removeMember(member, 30);
    removeMember(7, 30);
    EXPECT_EQ(ask<CanCallPermissionWatcher>(admin, qint64(30)), granted);

    // Public room: the others' rights do not count.
    setBasicPublicRoomPermissions(roomPermissions(G, {{K::canIntercomTalk, D}}));
    // In the public room only the caller counts: the administrator passes, and member falls under
    // the denying basic set.
    EXPECT_EQ(ask<CanCallPermissionWatcher>(admin, publicRoom), granted);
    EXPECT_EQ(ask<CanCallPermissionWatcher>(member, publicRoom), denied);
}

TEST_F(RealtimeWatchersTest, IntercomSummaryKeepsOnlyTheRoomsWithTheMatchingRight)
{
    using K = RoomKey;
    addRoom(30, RoomType::Public);
    // In room 30, member's own membership denies streaming video, while publicRoom follows its
    // basic set.
    addMember(member, 30, false, roomPermissions(I, {{K::canIntercomStreamVideo, D}}));
    const QList<qint64> asked = {publicRoom, 30, missingRoom};
    // All four lists ask for the same three rooms, one of which does not exist.
    const UserIntercomSummary summary(member, IntercomPeers(asked), IntercomPeers(asked),
                                      IntercomPeers(asked), IntercomPeers(asked));
    const QList<qint64> both = {publicRoom, 30};
    // The filter drops the missing room from every list and room 30 from the fourth list only, so
    // only the fourth list answers to the streaming right.
    EXPECT_EQ(filterIntercomRequestByPermissions(summary, engine()),
              UserIntercomSummary(member, IntercomPeers(both), IntercomPeers(both),
                                  IntercomPeers(both), IntercomPeers({publicRoom})));

    // After leaving publicRoom, member keeps only room 30, which the fourth list still excludes.
    removeMember(member, publicRoom);
    const QList<qint64> left = {30};
    EXPECT_EQ(filterIntercomRequestByPermissions(summary, engine()),
              UserIntercomSummary(member, IntercomPeers(left), IntercomPeers(left),
                                  IntercomPeers(left), IntercomPeers()));

    // A default summary stays null after filtering, and a summary with four empty lists comes back
    // equal to itself.
    EXPECT_TRUE(filterIntercomRequestByPermissions(UserIntercomSummary(), engine()).isNull());
    const UserIntercomSummary empty(member, {}, {}, {}, {});
    EXPECT_EQ(filterIntercomRequestByPermissions(empty, engine()), empty);
}

} // namespace
