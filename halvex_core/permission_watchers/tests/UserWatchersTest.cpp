/*
 * Tests of the user-level permission watchers: administrative actions, status and admin-role
 * changes, password, profile and token rights, user search and seeing others' personal details.
 * The fixture adds two shortcuts. setStatus passes the list of allowed current statuses and the
 * new status. setAdminRole builds its watcher by hand because that constructor takes the target
 * before the requester, while ask always puts the requester after all action arguments. Tests that
 * walk roles read their expected lists by the same index, so each column matches the position of
 * that role in roles.
 */
#include "WatcherWorld.h"

#include "permission_watchers/AdminActionPermissionWatcher.h"
#include "permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h"
#include "permission_watchers/CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "permission_watchers/SearchUserPermissionWatcher.h"
#include "permission_watchers/SetUserAdminRolePermissionWatcher.h"
#include "permission_watchers/SetUserPasswordPermissionWatcher.h"
#include "permission_watchers/SetUserStatusPermissionWatcher.h"
#include "permission_watchers/UpdateUserProfilePermissionWatcher.h"

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

class UserWatchersTest : public WatcherWorld
{
protected:
    // The allowed list defaults to every status, so unless a case narrows it only the transition
    // rules decide. Through ask the watcher receives target, allowed, newStatus, then the
    // requester.
    QString setStatus(qint64 requester, qint64 target, const UserStatus &newStatus,
                      const QList<UserStatus> &allowed = UserStatus::allValues())
    {
        return ask<SetUserStatusPermissionWatcher>(requester, target, allowed, newStatus);
    }

    QString setAdminRole(qint64 requester, qint64 target, bool isAdmin)
    {
        // The arguments are target, requester, isAdmin, engine, null. The requester is not last
        // among the leading arguments, which is why ask cannot build this watcher.
        return answer(
            SetUserAdminRolePermissionWatcher(target, requester, isAdmin, engine(), nullptr)
                .permission());
    }
};

// Roles: admin, moderator, member, outsider, suspended admin, suspended member.
TEST_F(UserWatchersTest, AdministrativeRulesByRole)
{
    const QString adminRights = QStringLiteral("denied: Admin rights required");
    // One row per rule and one column per entry of roles, in the same order.
    const QStringList expected[] = {
        {granted, adminRights, adminRights, adminRights, adminRights, adminRights},
        // setting the member's status to Suspended
        {granted, denied, denied, denied, denied, denied},
        // granting the member the admin role
        {granted, denied, denied, denied, denied, denied},
    };
    // The index i serves both roles and the columns, so reordering either list silently shifts the
    // expectations.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const qint64 requester = roles[i];
        const qsizetype column = qsizetype(i);
        EXPECT_EQ(ask<AdminActionPermissionWatcher>(requester), expected[0].at(column))
            << requester;
        // The member is the target of both changes, so asking as the member would hit the
        // self-change rules. Its columns in rows 1 and 2 are never read.
        if (requester == member)
            continue;
        EXPECT_EQ(setStatus(requester, member, UserStatus::Suspended), expected[1].at(column))
            << requester;
        EXPECT_EQ(setAdminRole(requester, member, true), expected[2].at(column)) << requester;
    }
}

TEST_F(UserWatchersTest, StatusAndAdminRoleChanges)
{
    EXPECT_EQ(setStatus(admin, admin, UserStatus::Suspended),
              "denied: You can't set user status for yourself.");
    EXPECT_EQ(setStatus(admin, missingUser, UserStatus::Suspended),
              "denied: User not found by userId=99.");
    // Narrowing the allowed current statuses to Active makes the suspended target fail on its
    // current status first.
    EXPECT_EQ(setStatus(admin, suspended, UserStatus::Active, {UserStatus::Active}),
              "denied: Wrong current UserStatus: Suspended");
    // Active to Active is refused as a transition. The text names the target as user3, the name
    // addUser gives user 3.
    EXPECT_EQ(setStatus(admin, member, UserStatus::Active),
              "denied: Wrong user status transition for user user3: from Active to Active");
    // Suspended to Active passes once every current status is allowed.
    EXPECT_EQ(setStatus(admin, suspended, UserStatus::Active), granted);

    EXPECT_EQ(setAdminRole(admin, admin, false),
              "denied: You can't enable or disable the admin role for yourself.");
    EXPECT_EQ(setAdminRole(admin, missingUser, true), "denied: User not found by userId=99.");
    // The suspended administrator still counts as admin, so granting the role again is refused.
    EXPECT_EQ(setAdminRole(admin, suspendedAdmin, true), "denied: The user already is admin");
    EXPECT_EQ(setAdminRole(admin, member, false), "denied: The user already is not admin");
    EXPECT_EQ(setAdminRole(admin, suspendedAdmin, false), granted);
}

TEST_F(UserWatchersTest, PasswordsProfilesAndTokens)
{
    using K = GlobalKey;
    // User 7 must change its password and has every personal global right Denied. Even so, it is
    // expected to be granted a password change but no token.
    UserProperties forced;
    forced.setUserForcedToChangeItsPassword(true);
    forced.setPersonalGlobalPermissions(globalPermissions(D));
    addUser(7, UserStatus::Active, false, forced);
    // User 8 exists but is being deleted, which only the profile column refuses.
    addUser(8, UserStatus::DeletionInProgress, false);
    // The moderator's personal set leaves all fields Inherited except password change, which is
    // Denied, and token renewal, which is Granted. The token is still expected to be denied.
    setPersonalGlobalPermissions(
        moderator,
        globalPermissions(I, {{K::canChangePassword, D}, {K::canRenewWebApiAccessToken, G}}));
    // Each row gives requester and target, then the expected answers from the password, profile
    // and token watchers.
    const struct
    {
        qint64 requester;
        qint64 target;
        QString password, profile, token;
    } cases[] = {
        {admin, member, granted, granted, granted},
        {member, member, granted, granted, granted},
        {member, suspended, denied, denied, denied},
        {moderator, moderator, denied, granted, denied}, // no password change, so no token
        {7, 7, granted, granted, denied}, // forced to change it
        {suspendedAdmin, member, denied, denied, denied},
        {admin, 8, granted, "denied: User deletion is in progress.", granted},
        {missingUser, missingUser, denied, "denied: User not found by userId=99.", denied},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ask<SetUserPasswordPermissionWatcher>(c.requester, c.target), c.password)
            << c.requester << " on " << c.target;
        EXPECT_EQ(ask<UpdateUserProfilePermissionWatcher>(c.requester, c.target), c.profile)
            << c.requester << " on " << c.target;
        EXPECT_EQ(ask<CanRenewWebApiAccessTokenPermissionWatcher>(c.requester, c.target), c.token)
            << c.requester << " on " << c.target;
    }
}

TEST_F(UserWatchersTest, SearchFollowsTheServerWideRoomCreationRights)
{
    using K = GlobalKey;
    // The member's personal rights are all Denied, yet the first row expects search to be granted.
    setPersonalGlobalPermissions(member, globalPermissions(D));
    // Search is expected to follow the basic set's two room-creation rights. It is granted while
    // either is open, and always granted for the administrator.
    const struct
    {
        const char *label;
        GlobalPermissions basic;
        qint64 requester;
        QString expected;
    } cases[] = {
        {"personal denials do not matter", globalPermissions(G), member, granted},
        {"public rooms only", globalPermissions(G, {{K::canCreatePrivateRoom, D}}), member,
         granted},
        {"no rooms at all",
         globalPermissions(G, {{K::canCreatePrivateRoom, D}, {K::canCreatePublicRoom, D}}), member,
         "denied: Denied in PermissionConfig."},
        {"administrator", globalPermissions(D), admin, granted},
        {"suspended", globalPermissions(G), suspended, "denied: UserStatus must be active."},
        {"missing", globalPermissions(G), missingUser, "denied: User not found by userId=99."},
    };
    for (const auto &c : cases) {
        // Each row writes its own basic global set, so the rows do not depend on each other's
        // order.
        setBasicGlobalPermissions(c.basic);
        EXPECT_EQ(ask<SearchUserPermissionWatcher>(c.requester), c.expected) << c.label;
    }
}

TEST_F(UserWatchersTest, PersonalDetailsOfOthers)
{
    using K = GlobalKey;
    setBasicGlobalPermissions(
        globalPermissions(G, {{K::canSeeOtherUsersPropertiesPersonalDetails, D}}));
    // The basic set closes personal details for everyone. The moderator's personal set reopens
    // that one field and leaves the rest Inherited.
    setPersonalGlobalPermissions(
        moderator, globalPermissions(I, {{K::canSeeOtherUsersPropertiesPersonalDetails, G}}));
    // In roles order: only the administrator and the moderator are granted; the suspended
    // administrator is not.
    const QStringList expected = {granted, granted, denied, denied, denied, denied};
    for (std::size_t i = 0; i < roles.size(); ++i)
        EXPECT_EQ(ask<CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher>(roles[i]),
                  expected.at(qsizetype(i)))
            << roles[i];
}

} // namespace
