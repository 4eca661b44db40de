/*
 * Tests the shared behaviour of permission watchers on the WatcherWorld fixture. It covers how a
 * Permission compares and prints, what a watcher with no rule of its own answers, the admin and
 * moderator helpers, and when the changed signal fires. Watchers are built over engine(), and the
 * fixture's helpers such as updateMember and removeMember then change stored data. Each test
 * checks the answer, the signals seen and the critical messages logged. Clone is checked to keep
 * the dynamic class, the requester and the answer.
 */
#include "WatcherWorld.h"

#include "permission_watchers/AdminActionPermissionWatcher.h"
#include "permission_watchers/DeleteRoomPermissionWatcher.h"
#include "permission_watchers/DownloadAttachmentPermissionWatcher.h"
#include "permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"
#include "permission_watchers/SetUserAdminRolePermissionWatcher.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

#include <memory>

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

TEST(PermissionTest, EqualsByFlagAndExactTextAndPrintsOneFullStop)
{
    // A null QString and an empty literal compare equal, so a missing reason and a blank one make
    // the same denial.
    EXPECT_EQ(Permission(false, QString()), Permission(false, QStringLiteral("")));
    EXPECT_FALSE(Permission(true, {}) == Permission(false, {}));
    // Text comparison is case-sensitive: "a" and "A" give different permissions even with the same
    // flag.
    EXPECT_FALSE(Permission(false, QStringLiteral("a")) == Permission(false, QStringLiteral("A")));

    // Each row pairs a Permission with its toString output. A full stop is added only when the
    // text lacks one: "Admin rights required" gains one, while "UserStatus must be active." keeps
    // its single stop. A granted permission prints none of its text, and an empty denial prints
    // just "Permission denied."
    const struct
    {
        Permission permission;
        const char *text;
    } cases[] = {
        {Permission(false, QStringLiteral("UserStatus must be active.")),
         "Permission denied: UserStatus must be active."},
        {Permission(false, QStringLiteral("Admin rights required")),
         "Permission denied: Admin rights required."},
        {Permission(true, QStringLiteral("ignored")), "Permission granted."},
        {Permission(false, {}), "Permission denied."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.permission.toString(), QString::fromLatin1(c.text));
}

class PermissionWatcherTest : public WatcherWorld
{
};

// A watcher without a rule of its own.
class RulelessWatcher : public PermissionWatcher
{
public:
    RulelessWatcher(qint64 requesterUserId, engine::Engine *engine)
        : PermissionWatcher(requesterUserId, engine, nullptr)
    {
        // Evaluating in the constructor runs the base rule once before the test reads
        // permission(), which is why the first count of the critical message is 1.
        updatePermission();
    }
    PermissionWatcher *clone(QObject *) const override { return nullptr; }
};

TEST_F(PermissionWatcherTest, WithoutARuleDeniesAndSaysSoOnEveryEvaluation)
{
    RulelessWatcher watcher(admin, engine());
    EXPECT_EQ(answer(watcher.permission()), "denied");
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Implement me in subclass")), 1);
    // A membership update in publicRoom makes this watcher evaluate again, and the base rule logs
    // on every evaluation, so the count climbs from 1 to 2 instead of staying at one message.
    updateMember(member, publicRoom, false);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Implement me in subclass")), 2);
}

TEST_F(PermissionWatcherTest, ActiveAdminIsAnExistingActiveAdministrator)
{
    // isActiveAdmin is static and needs both the admin role and active status: suspendedAdmin
    // fails on status, member fails on role, and a default-constructed User fails as well.
    EXPECT_TRUE(PermissionWatcher::isActiveAdmin(user(admin)));
    EXPECT_FALSE(PermissionWatcher::isActiveAdmin(user(suspendedAdmin)));
    EXPECT_FALSE(PermissionWatcher::isActiveAdmin(user(member)));
    EXPECT_FALSE(PermissionWatcher::isActiveAdmin(User()));
}

TEST_F(PermissionWatcherTest, RoomModeratorOfARoomWithoutMembershipIsFalseAndLogged)
{
    AdminActionPermissionWatcher ofModerator(moderator, engine(), nullptr);
    EXPECT_TRUE(ofModerator.isRoomModerator(publicRoom));
    AdminActionPermissionWatcher ofMember(member, engine(), nullptr);
    EXPECT_FALSE(ofMember.isRoomModerator(publicRoom));
    // Both requesters above belong to publicRoom, so their membership lookups succeed and nothing
    // is logged at critical level.
    EXPECT_EQ(criticalCount(), 0);

    // The outsider has no membership in publicRoom, so isRoomModerator answers false and writes
    // the failed lookup, quoted, as one critical message.
    AdminActionPermissionWatcher ofOutsider(outsider, engine(), nullptr);
    EXPECT_FALSE(ofOutsider.isRoomModerator(publicRoom));
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("\"UserToRoomRelation not found by userId=4 and roomId=10.\"")),
              1);
}

TEST_F(PermissionWatcherTest, AnnouncesOnlyRealChangesAndIsCurrentInsideTheReceiver)
{
    // A plain member starts denied, so the first granted value seen below is a real change.
    DeleteRoomPermissionWatcher watcher(publicRoom, member, engine(), nullptr);
    ASSERT_EQ(answer(watcher.permission()), "denied");
    QStringList seen;
    // The slot reads permission() itself, so each entry shows that the new answer is already
    // stored when changed is emitted.
    QObject::connect(&watcher, &PermissionWatcher::changed,
                     [&] { seen.append(answer(watcher.permission())); });

    updateMember(outsider, publicRoom, true); // no such membership: no event
    updateMember(moderator, publicRoom, true); // an event that changes nothing here
    // Denying every global permission leaves this room-level answer as it was, so again nothing is
    // announced.
    setBasicGlobalPermissions(globalPermissions(PermissionState::Denied));
    EXPECT_TRUE(seen.isEmpty());

    // Making member a moderator turns the answer to granted, the first real change.
    updateMember(member, publicRoom, true);
    EXPECT_EQ(seen, QStringList {"granted"});
    // member is still a moderator, so denying its room permissions keeps the answer granted and no
    // second signal is sent.
    updateMember(member, publicRoom, true, roomPermissions(PermissionState::Denied));
    EXPECT_EQ(seen, QStringList {"granted"});
    // Removing the membership denies with the lookup-failure text built by membershipText, which
    // arrives as the second entry.
    removeMember(member, publicRoom);
    EXPECT_EQ(seen, (QStringList {"granted", membershipText(member, publicRoom)}));
}

TEST_F(PermissionWatcherTest, EndsListeningWhenDestroyed)
{
    auto watcher
        = std::make_unique<DeleteRoomPermissionWatcher>(publicRoom, member, engine(), nullptr);
    // The watcher is destroyed before an event it would have reacted to; the test passes as long
    // as that event reaches nothing and nothing crashes.
    watcher.reset();
    updateMember(member, publicRoom, true);
    SUCCEED();
}

// A kept watcher narrows its reaction to what can change its answer; the
// others re-evaluate on every event. Each row: a change that must re-evaluate
// and one that must not.
TEST_F(PermissionWatcherTest, PinnedArchivedMutedReactsOnlyToMembershipUpdatesOfItsRoom)
{
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher watcher(publicRoom, member, engine(), nullptr);
    // member starts granted. Each event below leaves that answer either unchanged or stale, and
    // none of them emits a signal.
    ASSERT_EQ(answer(watcher.permission()), "granted");
    int changes = 0;
    QObject::connect(&watcher, &PermissionWatcher::changed, [&] { ++changes; });

    // Room 30 and its membership exist only to produce events for a room other than the watched
    // one.
    addRoom(30, RoomType::Public);
    addMember(moderator, 30);
    removeMember(member, publicRoom); // a deletion is no update: the answer stays stale
    updateMember(moderator, 30, false); // an update in another room
    // Room property updates and user updates fall outside this watcher's reaction, even suspending
    // the requester itself.
    updateRoomProperties(publicRoom, {});
    updateUser(member, UserStatus::Suspended, false, {});
    EXPECT_EQ(changes, 0);
    // The answer is still granted although member has left publicRoom and been suspended, because
    // nothing evaluated it again.
    EXPECT_EQ(answer(watcher.permission()), "granted");
    EXPECT_EQ(criticalCount(), 0);

    updateMember(moderator, publicRoom, false); // any member's update in its room
    EXPECT_EQ(changes, 1);
    // Evaluating again now finds member's membership missing. The answer turns to a bare denial,
    // and the failed lookup for member is logged once at critical level instead of becoming the
    // denial text.
    EXPECT_EQ(answer(watcher.permission()), "denied");
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("\"UserToRoomRelation not found by userId=3 and roomId=10.\"")),
              1);
}

TEST_F(PermissionWatcherTest, CloneKeepsClassRequesterAndArguments)
{
    // Message 1 and attachment 7 exist so the watchers have stored objects to inspect; attachment
    // 8 is asked for but never added.
    addTextMessage(1, member, publicRoom);
    addAttachment(7, 1, publicRoom);
    const std::unique_ptr<PermissionWatcher> originals[] = {
        std::make_unique<SetUserAdminRolePermissionWatcher>(member, admin, false, engine(),
                                                            nullptr),
        std::make_unique<UpdateTextMessagePermissionWatcher>(1, TextMessageType::Regular, member,
                                                             engine(), nullptr),
        std::make_unique<DownloadAttachmentPermissionWatcher>(QList<qint64> {7, 8}, member,
                                                              engine(), nullptr),
    };
    QObject parent;
    for (const auto &original : originals) {
        PermissionWatcher *clone = original->clone(&parent);
        const PermissionWatcher &source = *original;
        // typeid on the dereferenced objects compares dynamic types, so a clone built as some
        // other class fails here.
        EXPECT_EQ(typeid(*clone), typeid(source));
        EXPECT_EQ(clone->parent(), &parent);
        EXPECT_EQ(clone->requesterUserId(), original->requesterUserId());
        // The clone must reach the same answer as its original, including the reason text.
        EXPECT_EQ(answer(clone->permission()), answer(original->permission()));
        // Each original is refused for a reason that names its arguments.
        EXPECT_NE(answer(clone->permission()), "denied");
    }
}

} // namespace
