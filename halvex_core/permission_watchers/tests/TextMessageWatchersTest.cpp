/*
 * Table-driven tests of the text-message permission watchers, run against the in-memory server
 * that WatcherWorld builds. The fixture adds three messages by the member in the public room. Each
 * test then sets the server's basic public-room permission set, asks a watcher through ask and
 * compares the resulting "granted", "denied" or "denied: <text>" string with the table. Rows that
 * need their own basic set write it before asking, because the set stays in the engine until it is
 * changed again.
 */
#include "WatcherWorld.h"

#include "permission_watchers/CreateIssuesPermissionWatcher.h"
#include "permission_watchers/CreateMeetingsPermissionWatcher.h"
#include "permission_watchers/CreateTextMessagePermissionWatcher.h"
#include "permission_watchers/DeleteTextMessagePermissionWatcher.h"
#include "permission_watchers/SetIssuePropertyPermissionWatcher.h"
#include "permission_watchers/UpdateTextMessagePermissionWatcher.h"

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

// The text expected when the requester is not the message's owner. The tables below expect it for
// the suspended user, the outsider and even the suspended administrator.
const QString notOwner = QStringLiteral("denied: Requester is not the owner of this text message");

// The fixture adds messages on top of the base world, and nothing else.
class TextMessageWatchersTest : public WatcherWorld
{
protected:
    // Messages of the member in the public room: 1 in the main thread, 2 a
    // reply in its discussion, 3 an issue assigned to the suspended member.
    void SetUp() override
    {
        // The base SetUp must run first: it creates the engine, the users and the rooms that the
        // messages are written into.
        WatcherWorld::SetUp();
        addTextMessage(1, member, publicRoom);
        // A parent id of 1 makes this message a reply. The editing cases rely on that when
        // main-thread editing is closed but editing in discussions is still open.
        addTextMessage(2, member, publicRoom, 1);
        // Parent 0 keeps the issue in the main thread. The assignee list is what lets the
        // suspended user change the issue's properties in ChangingIssueProperties.
        addTextMessage(3, member, publicRoom, 0, TextMessageType::Issue, {suspended});
    }
};

TEST_F(TextMessageWatchersTest, PostingByThreadAndType)
{
    using K = RoomKey;
    // Each row gives a basic public-room set, whether the new message goes into a discussion, its
    // type and the expected answer. The label goes into the failure output to identify the row.
    const struct
    {
        const char *label;
        RoomPermissions basic;
        bool isInDiscussion;
        TextMessageType type;
        QString expected;
    } cases[] = {
        {"regular", roomPermissions(G), false, TextMessageType::Regular, granted},
        {"issue into a discussion", roomPermissions(G), true, TextMessageType::Issue,
         "denied: Creating issues in discussion is forbidden"},
        {"meeting into a discussion", roomPermissions(G), true, TextMessageType::Meeting,
         "denied: Creating meetings in discussion is forbidden"},
        {"main thread closed", roomPermissions(G, {{K::canSendTextMessagesInMainThread, D}}), false,
         TextMessageType::Regular, denied},
        {"main thread closed, discussion open",
         roomPermissions(G, {{K::canSendTextMessagesInMainThread, D}}), true,
         TextMessageType::Regular, granted},
        {"issues closed", roomPermissions(G, {{K::canCreateIssues, D}}), false,
         TextMessageType::Issue, denied},
        {"meetings closed, issues open", roomPermissions(G, {{K::canCreateMeetings, D}}), false,
         TextMessageType::Issue, granted},
        {"no main thread, no issues", roomPermissions(G, {{K::canSendTextMessagesInMainThread, D}}),
         false, TextMessageType::Issue, denied},
    };
    // Writing the row's set replaces the previous row's set, so no row depends on the rows before
    // it.
    for (const auto &c : cases) {
        setBasicPublicRoomPermissions(c.basic);
        EXPECT_EQ(
            ask<CreateTextMessagePermissionWatcher>(member, publicRoom, c.isInDiscussion, c.type),
            c.expected)
            << c.label;
    }
    // The outsider belongs to neither room and gets a bare denial. The basic set at this point is
    // still the last row's, with the main thread closed.
    EXPECT_EQ(ask<CreateTextMessagePermissionWatcher>(outsider, publicRoom, false), denied);
    // The specific creation watchers are asked directly as well. The rule against issues in
    // discussions holds even for the administrator.
    EXPECT_EQ(ask<CreateIssuesPermissionWatcher>(admin, publicRoom, true),
              "denied: Creating issues in discussion is forbidden");
    EXPECT_EQ(ask<CreateMeetingsPermissionWatcher>(admin, publicRoom, false), granted);
}

TEST_F(TextMessageWatchersTest, EditingAndDeletingByRole)
{
    using K = RoomKey;
    // Only editing one's own messages in the main thread is closed. Editing in discussions stays
    // Granted, which is why the member's reply (message 2) is still editable.
    setBasicPublicRoomPermissions(
        roomPermissions(G, {{K::canEditOrDeleteOwnTextMessagesInMainThread, D}}));
    // Each row gives the requester, the message id and the answer expected from both the update
    // watcher and the delete watcher.
    const struct
    {
        qint64 requester;
        qint64 textMessageId;
        QString expected;
    } cases[] = {
        {admin, 1, granted},
        {moderator, 1, granted},
        {member, 1, denied}, // own message, editing closed in the main thread
        {member, 2, granted}, // own reply, editing open in discussions
        {suspended, 1, notOwner},
        {outsider, 1, notOwner},
        {suspendedAdmin, 1, notOwner},
        {member, 42, "denied: TextMessage not found by textMessageId=42."},
    };
    // Update and delete are expected to give the same answer on every row, including the not-found
    // text for message 42, which was never added.
    for (const auto &c : cases) {
        EXPECT_EQ(ask<UpdateTextMessagePermissionWatcher>(c.requester, c.textMessageId), c.expected)
            << "update by " << c.requester;
        EXPECT_EQ(ask<DeleteTextMessagePermissionWatcher>(c.requester, c.textMessageId), c.expected)
            << "delete by " << c.requester;
    }
}

TEST_F(TextMessageWatchersTest, ChangingTheType)
{
    // This test sets no basic set, so the fixture's all-Granted sets apply. Message 1 was added as
    // Regular by default.
    const struct
    {
        const char *label;
        qint64 requester;
        qint64 textMessageId;
        TextMessageType newType;
        QString expected;
    } cases[] = {
        {"to the same type, even an administrator", admin, 1, TextMessageType::Regular,
         "denied: Text message is already has the same text message type"},
        {"into an issue", member, 1, TextMessageType::Issue, granted},
        {"into an issue inside a discussion", admin, 2, TextMessageType::Issue,
         "denied: Creating issues in discussion is forbidden"},
        {"into a meeting inside a discussion", admin, 2, TextMessageType::Meeting,
         "denied: Creating meetings in discussion is forbidden"},
        {"someone else's into a meeting", suspended, 1, TextMessageType::Meeting, notOwner},
    };
    // Passing a new type selects the update watcher's type-change form, and the discussion rules
    // for issues and meetings apply to it as they do to creation.
    for (const auto &c : cases)
        EXPECT_EQ(ask<UpdateTextMessagePermissionWatcher>(c.requester, c.textMessageId, c.newType),
                  c.expected)
            << c.label;
}

TEST_F(TextMessageWatchersTest, ChangingIssueProperties)
{
    using K = RoomKey;
    // Closing both own-message editing and rights over unrelated issues leaves only the owner,
    // assignee and moderator cases to grant.
    setBasicPublicRoomPermissions(
        roomPermissions(G,
                        {{K::canEditOrDeleteOwnTextMessagesInMainThread, D},
                         {K::canChangePropertiesOfUnrelatedIssues, D}}));
    // User 7 is an active non-admin member of the public room only, and is neither owner nor
    // assignee of issue 3.
    addUser(7, UserStatus::Active, false);
    addMember(7, publicRoom);
    const struct
    {
        const char *label;
        qint64 requester;
        qint64 textMessageId;
        QString expected;
    } cases[] = {
        {"owner who may not edit", member, 3, granted},
        {"assignee", suspended, 3, granted},
        {"moderator", moderator, 3, granted},
        {"unrelated member", 7, 3, denied},
        {"regular message not editable", member, 1, "denied: Issue expected"},
        {"non-member", outsider, 3, membershipText(outsider, publicRoom)},
        {"missing requester", missingUser, 3, "denied: User not found by userId=99."},
        {"missing message", member, 42, "denied: TextMessage not found by textMessageId=42."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ask<SetIssuePropertyPermissionWatcher>(c.requester, c.textMessageId), c.expected)
            << c.label;

    // Reopening every basic right lets the unrelated member through. The cast makes the id a
    // qint64, as in the table, because ask deduces its argument types from the call.
    setBasicPublicRoomPermissions(roomPermissions(G));
    EXPECT_EQ(ask<SetIssuePropertyPermissionWatcher>(7, qint64(3)), granted);
}

} // namespace
