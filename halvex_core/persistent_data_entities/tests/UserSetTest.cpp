/*
 * Checks user search, the list helpers and UserSet. Search trims the query and matches it
 * case-insensitively against the user name or, failing that, the display name. It ranks hits by
 * match position then user id and cuts at the limit. The clearing helpers blank password hashes or
 * personal details in place, and UserSet keeps users sorted by id, holding the first of any
 * repeated id.
 */
#include "users/UserListOperations.h"

#include "test_support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace persistent_data_entities;

// Builds an active user whose hash is "hash" plus its id and whose times are 100 and 200, so every
// field is predictable.
User userNamed(qint64 userId, const QString &userName, const UserProperties &properties = {},
               bool isAdmin = false)
{
    return User(userId, userName, QStringLiteral("hash%1").arg(userId), UserStatus::Active, isAdmin,
                properties, 100, 200);
}

UserProperties nicknamed(const QString &firstName, const QString &nickname)
{
    UserProperties properties;
    properties.setFirstName(firstName);
    properties.setNickname(nickname);
    return properties;
}

// User has no equality of its own.
void expectSameUser(const User &actual, const User &expected)
{
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.userId(), expected.userId());
    EXPECT_EQ(actual.userName(), expected.userName());
    EXPECT_EQ(actual.passwordHash(), expected.passwordHash());
    EXPECT_EQ(actual.status(), expected.status());
    EXPECT_EQ(actual.isAdmin(), expected.isAdmin());
    EXPECT_EQ(actual.properties(), expected.properties());
    EXPECT_EQ(actual.createdUtcMillis(), expected.createdUtcMillis());
    EXPECT_EQ(actual.lastModifiedUtcMillis(), expected.lastModifiedUtcMillis());
}

QList<qint64> idsOf(const QList<User> &users)
{
    QList<qint64> ids;
    for (const User &user : users)
        ids.append(user.userId());
    return ids;
}

TEST(UserSearchTest, EarlierMatchesFirstIgnoringCase)
{
    const UserSet users({userNamed(3, "malice"), userNamed(1, "alice"), userNamed(2, "bob")});
    // Both users match; alice ranks first because "li" starts at position 1 there and at position
    // 2 in malice.
    EXPECT_EQ(idsOf(searchUsers(users, "li", 5)), QList<qint64>({1, 3}));
    EXPECT_EQ(idsOf(searchUsers(users, "ALI", 5)), QList<qint64>({1, 3}));
    // Surrounding spaces are trimmed, so the query is "ice". A query of only spaces, or a limit of
    // 0, returns nothing.
    EXPECT_EQ(idsOf(searchUsers(users, "  ice ", 5)), QList<qint64>({1, 3}));
    EXPECT_TRUE(searchUsers(users, "   ", 5).isEmpty());
    EXPECT_TRUE(searchUsers(users, "alice", 0).isEmpty());
}

TEST(UserSearchTest, DisplayNameIsSearchedWhenTheUserNameDoesNotMatch)
{
    // u2's display name is its nickname Link, so its first name Zelda is never searched. u1 and
    // zebra both match at position 0 and are ordered by id.
    const UserSet users({userNamed(1, "u1", nicknamed("", "Zed")),
                         userNamed(2, "u2", nicknamed("Zelda", "Link")), userNamed(3, "zebra")});
    // u1 matches in its nickname; u2's first name is hidden behind its nickname.
    EXPECT_EQ(idsOf(searchUsers(users, "ze", 5)), QList<qint64>({1, 3}));
}

TEST(UserSearchTest, LimitKeepsTheBestByPositionThenId)
{
    const UserSet users({userNamed(1, "xxab"), userNamed(2, "ab"), userNamed(3, "xab"),
                         userNamed(4, "ab2"), userNamed(5, "xab2"), userNamed(6, "ab3")});
    // Match positions are 2 for xxab, 1 for xab and xab2, and 0 for ab, ab2 and ab3. Sorting by
    // position then id gives 2, 4, 6, 3, 5, 1, and the limit of 5 drops user 1.
    EXPECT_EQ(idsOf(searchUsers(users, "ab", 5)), QList<qint64>({2, 4, 6, 3, 5}));
}

TEST(UserListOperationsTest, ClearPasswordHashesKeepsEverythingElse)
{
    const User user = userNamed(7, "alice", nicknamed("Alice", "Al"), true);
    QList<User> users = {user, User()};
    // Works in place, and the null user in the list stays null.
    clearPasswordHashes(users);
    EXPECT_TRUE(users.at(0).passwordHash().isEmpty());
    expectSameUser(
        users.at(0),
        User(7, "alice", QString(), UserStatus::Active, true, user.properties(), 100, 200));
    EXPECT_TRUE(users.at(1).isNull());
}

TEST(UserListOperationsTest, ClearPersonalDetailsSparesTheRequester)
{
    UserProperties details = nicknamed("Bob", "Bobby");
    details.setJobTitle("Chef");
    details.setDateOfBirth(QDate(1990, 1, 2));
    details.setPhoneNumbers({"123"});
    details.setEmailAddresses({"bob@example.com", "b@example.com"});
    details.setUserForcedToChangeItsPassword(true);
    details.setPersonalGlobalPermissions(GlobalPermissions::allDenied());
    const User requester = userNamed(1, "alice", details);
    QList<User> users = {requester, userNamed(2, "bob", details)};

    // The id list names the users to spare, so user 1 keeps everything.
    clearPersonalDetails(users, {1});

    expectSameUser(users.at(0), requester);
    const User &bob = users.at(1);
    EXPECT_EQ(bob.passwordHash(), "hash2");
    EXPECT_TRUE(bob.properties().nickname().isEmpty());
    EXPECT_TRUE(bob.properties().jobTitle().isEmpty());
    EXPECT_FALSE(bob.properties().dateOfBirth().isValid());
    EXPECT_TRUE(bob.properties().phoneNumbers().isEmpty());
    // The email list becomes one empty address rather than an empty list.
    EXPECT_EQ(bob.properties().emailAddresses(), QStringList({QString()}));
    // The forced-password-change flag and the personal permissions survive the clearing.
    EXPECT_TRUE(bob.properties().isUserForcedToChangeItsPassword());
    EXPECT_EQ(bob.properties().personalGlobalPermissions(), GlobalPermissions::allDenied());
    // With nickname and first name cleared, the display name falls back to the user name.
    EXPECT_EQ(bob.displayName(), "bob");
}

TEST(UserSetTest, LookupsAndSubsets)
{
    UserSet users({userNamed(9, "i"), userNamed(2, "b"), userNamed(5, "e", {}, true)});
    EXPECT_EQ(users.toString(), "UserSet[2, 5, 9]");
    EXPECT_EQ(UserSet().toString(), "UserSet[]");
    EXPECT_EQ(users.userIds().list(), QList<qint64>({2, 5, 9}));
    // The absent id 4 and the repeated 2 are ignored, and the result stays in id order.
    EXPECT_EQ(users.subsetByUserIds({9, 2, 2, 4}).toString(), "UserSet[2, 9]");
    EXPECT_EQ(users.selectByAdminRole(true).toString(), "UserSet[5]");
    EXPECT_TRUE(users.subsetByUserIds({2}).selectByAdminRole(true).isEmpty());
    EXPECT_EQ(users.userByUserId(5).userName(), "e");
    EXPECT_TRUE(users.userByUserId(4).isNull());
    // Removing an id that is not present leaves the set unchanged.
    users.removeByUserId(4);
    EXPECT_EQ(users.size(), 3);
    users.removeByUserId(5);
    EXPECT_EQ(users.toString(), "UserSet[2, 9]");
}

TEST(UserSetTest, RepeatedIdsKeepTheFirstGiven)
{
    const UserSet users({userNamed(7, "first"), userNamed(3, "c"), userNamed(7, "second"),
                         userNamed(3, "later"), userNamed(1, "a"), userNamed(7, "third")});
    EXPECT_EQ(users.toString(), "UserSet[1, 3, 7]");
    // Of the three users with id 7, the first one given is kept.
    EXPECT_EQ(users.userByUserId(7).userName(), "first");
    EXPECT_EQ(users.userByUserId(3).userName(), "c");
}

} // namespace
