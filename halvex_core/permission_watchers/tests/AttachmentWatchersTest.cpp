/*
 * Tests the attachment watchers against a small world built by WatcherWorld: creating attachments
 * with a new or an existing message, uploading, renaming or deleting, downloading and moving. Each
 * test sets the basic public room permissions, asks a watcher through ask and compares the answer
 * as text with granted, denied or a denial with its reason. The fixture adds messages and
 * attachments in the public room, including an attachment whose message is missing, so lookup
 * failures are tested alongside rights.
 */
#include "WatcherWorld.h"

#include "permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "permission_watchers/DownloadAttachmentPermissionWatcher.h"
#include "permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h"
#include "permission_watchers/UploadAttachmentPermissionWatcher.h"

using namespace permission_watchers;
using namespace persistent_data_entities;

namespace {

// Attachment ids 11 to 14 differ from message ids 1 to 5, so a denial text shows which lookup
// failed.
class AttachmentWatchersTest : public WatcherWorld
{
protected:
    // The member's message 1 (main thread) with attachment 11 and reply 2
    // (discussion) with attachment 12; the moderator's message 3 with
    // attachment 13; attachment 14 of a message that is gone.
    void SetUp() override
    {
        WatcherWorld::SetUp();
        addTextMessage(1, member, publicRoom);
        addTextMessage(2, member, publicRoom, 1);
        addTextMessage(3, moderator, publicRoom);
        addAttachment(11, 1, publicRoom);
        addAttachment(12, 2, publicRoom);
        addAttachment(13, 3, publicRoom);
        addAttachment(14, 4, publicRoom);
    }
};

TEST_F(AttachmentWatchersTest, SendingFilesWithANewMessageFollowsTheThread)
{
    using K = RoomKey;
    // Only sending files in the main thread is denied, so the main-thread request (false) is
    // refused and the discussion request (true) granted; the outsider fails on membership before
    // any right is read.
    setBasicPublicRoomPermissions(roomPermissions(G, {{K::canSendFilesIntoRoomInMainThread, D}}));
    EXPECT_EQ(ask<CreateAttachmentWithNewTextMessagePermissionWatcher>(member, publicRoom, false),
              denied);
    EXPECT_EQ(ask<CreateAttachmentWithNewTextMessagePermissionWatcher>(member, publicRoom, true),
              granted);
    EXPECT_EQ(ask<CreateAttachmentWithNewTextMessagePermissionWatcher>(outsider, publicRoom, true),
              membershipText(outsider, publicRoom));
}

TEST_F(AttachmentWatchersTest, AttachingToAnExistingMessage)
{
    using K = RoomKey;
    // An owner whose edit right is denied gets this text instead of the plain attach denial, even
    // though denying editing also denies attaching.
    const QString mayNotEdit
        = "denied: Since there is no permission to update a text message, there is no "
          "permission to add an attachment to it.";
    const struct
    {
        const char *label;
        RoomPermissions basic;
        qint64 requester;
        qint64 textMessageId;
        QString expected;
    } cases[] = {
        {"owner", roomPermissions(G), member, 1, granted},
        {"owner who may not edit",
         roomPermissions(G, {{K::canEditOrDeleteOwnTextMessagesInMainThread, D}}), member, 1,
         mayNotEdit},
        {"owner who may not attach",
         roomPermissions(G, {{K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D}}), member,
         1, denied},
        {"owner in a discussion where attaching is open",
         roomPermissions(G, {{K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D}}), member,
         2, granted},
        {"moderator on someone else's", roomPermissions(D), moderator, 1, granted},
        {"member on someone else's", roomPermissions(G), member, 3,
         "denied: Requester is not the owner of this text message"},
        {"non-member", roomPermissions(G), outsider, 1, membershipText(outsider, publicRoom)},
        {"missing message", roomPermissions(G), member, 4,
         "denied: TextMessage not found by textMessageId=4."},
    };
    // Every case sets the basic set again, so no case depends on the one before, and the label
    // names a failing case.
    for (const auto &c : cases) {
        setBasicPublicRoomPermissions(c.basic);
        EXPECT_EQ(ask<CreateAttachmentForExistingTextMessagePermissionWatcher>(c.requester,
                                                                               c.textMessageId),
                  c.expected)
            << c.label;
    }
}

TEST_F(AttachmentWatchersTest, UploadingRenamingAndDeleting)
{
    using K = RoomKey;
    // sendOnly keeps sending files into the room while denying attaching to own messages; neither
    // denies both, and both sets change only the main thread.
    const RoomPermissions sendOnly
        = roomPermissions(G, {{K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D}});
    const RoomPermissions neither
        = roomPermissions(G,
                          {{K::canAttachOrDeleteFilesInOwnTextMessagesInMainThread, D},
                           {K::canSendFilesIntoRoomInMainThread, D}});
    const QString notOwner
        = QStringLiteral("denied: The requester user is not the owner of this attachment");
    const struct
    {
        const char *label;
        RoomPermissions basic;
        qint64 requester;
        qint64 attachmentId;
        QString upload;
        QString renameOrDelete;
    } cases[] = {
        {"owner", roomPermissions(G), member, 11, granted, granted},
        {"someone else's, sending allowed", sendOnly, member, 13, granted, notOwner},
        {"owner, only sending allowed", sendOnly, member, 11, granted, denied},
        {"owner, neither", neither, member, 11, denied, denied},
        {"owner in a discussion", neither, member, 12, granted, granted},
        {"moderator, neither", neither, moderator, 11, denied, granted},
        {"administrator", neither, admin, 11, granted, granted},
        {"missing", roomPermissions(G), member, 15,
         "denied: Attachment not found by attachmentId=15.",
         "denied: Attachment not found by attachmentId=15."},
        {"message gone", roomPermissions(G), member, 14,
         "denied: TextMessage not found by textMessageId=4.",
         "denied: TextMessage not found by textMessageId=4."},
    };
    // The two watchers differ across the rows: uploading ignores ownership and moderator status,
    // so a non-owner with sending allowed is granted and a moderator under neither is refused,
    // while renaming or deleting grants the moderator and refuses a non-owner with its own reason.
    for (const auto &c : cases) {
        setBasicPublicRoomPermissions(c.basic);
        EXPECT_EQ(ask<UploadAttachmentPermissionWatcher>(c.requester, c.attachmentId), c.upload)
            << c.label;
        EXPECT_EQ(ask<RenameOrDeleteAttachmentPermissionWatcher>(c.requester, c.attachmentId),
                  c.renameOrDelete)
            << c.label;
    }
}

TEST_F(AttachmentWatchersTest, DownloadingNeedsMembershipOnlyAndStopsAtTheFirstRefusal)
{
    // With every room right denied, the suspended user and a plain member are still granted, and
    // an empty list is granted too.
    setBasicPublicRoomPermissions(roomPermissions(D));
    EXPECT_EQ(ask<DownloadAttachmentPermissionWatcher>(suspended, QList<qint64> {11, 12, 13}),
              granted);
    EXPECT_EQ(ask<DownloadAttachmentPermissionWatcher>(member, qint64(13)), granted);
    EXPECT_EQ(ask<DownloadAttachmentPermissionWatcher>(member, QList<qint64> {}), granted);

    // The count is taken from here: the answer is the first failing id, 15, and a count of 3 shows
    // that 16 and 13 are never looked up.
    m_engine->resetLookupCount();
    EXPECT_EQ(ask<DownloadAttachmentPermissionWatcher>(member, QList<qint64> {11, 15, 16, 13}),
              "denied: Attachment not found by attachmentId=15.");
    EXPECT_EQ(m_engine->lookupCount(), 3) << "attachment 11 and its membership, attachment 15";

    // Removing the membership alone turns the same download into the membership denial.
    removeMember(member, publicRoom);
    EXPECT_EQ(ask<DownloadAttachmentPermissionWatcher>(member, qint64(11)),
              membershipText(member, publicRoom));
}

TEST_F(AttachmentWatchersTest, MovingNeedsBothEndsAndHidesTheReasons)
{
    // Message 5 is a second message of the member, so moving between two of his own messages is
    // granted, while moving to or from the moderator's message 3 is refused; the moderator may
    // move the member's attachment onto his own message.
    addTextMessage(5, member, publicRoom);
    EXPECT_EQ(
        ask<MoveAttachmentToAnotherTextMessagePermissionWatcher>(member, qint64(11), qint64(5)),
        granted);
    EXPECT_EQ(
        ask<MoveAttachmentToAnotherTextMessagePermissionWatcher>(member, qint64(11), qint64(3)),
        denied);
    EXPECT_EQ(
        ask<MoveAttachmentToAnotherTextMessagePermissionWatcher>(member, qint64(13), qint64(5)),
        denied);
    EXPECT_EQ(
        ask<MoveAttachmentToAnotherTextMessagePermissionWatcher>(moderator, qint64(11), qint64(3)),
        granted);
}

} // namespace
