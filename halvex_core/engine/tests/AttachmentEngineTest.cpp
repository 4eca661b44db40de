/*
 * Tests the attachment engine against a real storage: creating new attachments, refusing
 * attachments whose message is missing or lies in another room, changing state, changing keys,
 * moving between messages, deleting with the attachment's tasks, and cutting a room's ids into
 * checksum pages. Every test starts from the fixture's users and rooms plus two messages that
 * SetUp stores. It acts through the engine and then reads the rows back straight through the DAOs.
 * It also compares the events the engine emitted, in their short form, and counts the critical and
 * debug log lines.
 */
#include "ConversationEngineFixture.h"

#include "engine/AttachmentEngine.h"

#include "prime/ManualClock.h"

namespace {

using namespace persistent_data_entities;

// Adds message 1 in room 10 and message 2 in room 20, both by user 1, so that an attachment can
// belong to a message and be moved to a message of another room.
class AttachmentEngineTest : public ConversationEngineFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp has to run first, since it stores the users and rooms these messages
        // refer to and installs the event recorder.
        ConversationEngineFixture::SetUp();
        storeMessage(1, 1, 10);
        storeMessage(2, 1, 20);
    }

    // Looked up anew on every call, so it always goes to the engine that m_engine holds at that
    // moment.
    engine::AttachmentEngine *attachments() { return m_engine->attachmentEngine(); }
};

// createNewAttachment(1, "a.png", 42) takes room 10 from message 1, starts in the Initial state
// with no checksum and no thumbnail, and leaves the creation time at 0. Only the last-modified
// time is stamped, from the manual clock.
TEST_F(AttachmentEngineTest, ANewAttachmentStartsInitialWithoutChecksumOrCreationTime)
{
    ManualClock clock;
    const Attachment created = attachments()->createNewAttachment(1, QStringLiteral("a.png"), 42);
    // Comparing the text forms checks that every field the text form shows comes back unchanged
    // from the stored row.
    EXPECT_EQ(storedAttachment(created.attachmentId()).toString(), created.toString());
    EXPECT_EQ(created.roomId(), 10);
    EXPECT_EQ(created.attachmentState(), AttachmentState::Initial);
    EXPECT_TRUE(created.fileChecksum().isEmpty());
    EXPECT_FALSE(created.properties().hasThumbnail());
    EXPECT_EQ(created.createdUtcMillis(), 0);
    EXPECT_EQ(created.lastModifiedUtcMillis(), clock.utcMillis());

    // Message 99 is not stored, so the engine returns a null attachment instead of storing one.
    EXPECT_TRUE(attachments()->createNewAttachment(99, QStringLiteral("b"), 1).isNull());
    // Ids are handed out in sequence: the next successful creation gets the first id plus 1.
    EXPECT_EQ(attachments()->createNewAttachment(1, QStringLiteral("c"), 1).attachmentId(),
              created.attachmentId() + 1);
    // Only two events are expected: the refused creation for message 99 emits none.
    EXPECT_EQ(m_shortEvents, (QStringList {"AttachmentCreated", "AttachmentCreated"}));
}

// One refused case. name becomes the suffix of the test instance, attachment is what is offered,
// and refusal is the start of the critical log line expected for it.
struct AttachmentCreationCase
{
    const char *name;
    Attachment attachment;
    const char *refusal;
};

class RefusedAttachmentCreationTest : public AttachmentEngineTest,
                                      public ::testing::WithParamInterface<AttachmentCreationCase>
{
};

TEST_P(RefusedAttachmentCreationTest, StoresNothing)
{
    // Attachment 5 on message 1 in room 10 exists beforehand, so a refused call must leave both
    // the count of 1 and this row as they were.
    storeAttachment(5, 1, 10);
    const AttachmentCreationCase &c = GetParam();
    // Each case goes both through createAttachment and through saveAttachments, and both paths
    // must apply the same rules.
    attachments()->createAttachment(c.attachment);
    attachments()->saveAttachments(AttachmentSet({c.attachment}));
    EXPECT_EQ(attachments()->attachmentCount(), 1);
    EXPECT_EQ(storedAttachment(5).toString(), sampleAttachment(5, 1, 10).toString());
    EXPECT_TRUE(m_shortEvents.isEmpty());
    // Two critical lines are expected, one for each refused call.
    EXPECT_EQ(criticalCount(), 2);
    EXPECT_GE(criticalCountStartingWith(QString::fromUtf8(c.refusal)), 1);
}

// Message 1 is in room 10 and message 2 in room 20, so (6, 1, 20) and (5, 2, 10) both name a room
// other than the message's own. Message 99 does not exist at all. The lambda turns each case's
// name into the instance name.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedAttachmentCreationTest,
    ::testing::Values(AttachmentCreationCase {"MessageMissing", sampleAttachment(6, 99, 10),
                                              "TextMessage not found by textMessageId=99."},
                      AttachmentCreationCase {"RoomOtherThanTheMessages",
                                              sampleAttachment(6, 1, 20),
                                              "attachment.roomId() != textMessage.roomId()"},
                      // Through the save, an attachment that exists is updated: moving it
                      // to a message of another room without its room is refused alike.
                      AttachmentCreationCase {"KeyChangeThatDoesNotFit", sampleAttachment(5, 2, 10),
                                              "attachment.roomId() != textMessage.roomId()"}),
    [](const auto &info) { return std::string(info.param.name); });

// sampleAttachment leaves attachment 5 in UploadFromClientToServerInProgress. The first call
// therefore changes the state and emits one update that carries the old state. The second call
// finds the same state, logs "Nothing to do" at debug level and emits nothing. The creation time
// stays at the sample's 500, and only the last-modified time moves to the clock.
TEST_F(AttachmentEngineTest, AStateChangeIsAnUpdateAndTheSameStateIsNothingToDo)
{
    storeAttachment(5, 1, 10);
    ManualClock clock;
    AttachmentState oldState = AttachmentState::Initial;
    // This recorder replaces the fixture's recorder so that it can also capture the old state. It
    // casts without checking, because the only event this test expects is an attachment update.
    m_onEvent = [&](const engine::EngineEvent &event) {
        m_shortEvents.append(shortForm(event));
        oldState = static_cast<const engine::AttachmentUpdatedEngineEvent &>(event)
                       .oldAttachment()
                       .attachmentState();
    };
    attachments()->setAttachmentState(5, AttachmentState::ReadyForDownloadFromServerToClient);
    attachments()->setAttachmentState(5, AttachmentState::ReadyForDownloadFromServerToClient);
    const Attachment stored = storedAttachment(5);
    EXPECT_EQ(stored.attachmentState(), AttachmentState::ReadyForDownloadFromServerToClient);
    EXPECT_EQ(stored.lastModifiedUtcMillis(), clock.utcMillis());
    EXPECT_EQ(stored.createdUtcMillis(), 500);
    EXPECT_EQ(oldState, AttachmentState::UploadFromClientToServerInProgress);
    EXPECT_EQ(m_shortEvents, QStringList {"AttachmentUpdated 5"});
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, QStringLiteral("Nothing to do")), 1);
}

// Deleting and creating again announced a deletion, on which the file
// storage drops the attachment's file; a key change now moves the record in
// place, so that the file, which is found by the id alone, and the tasks stay.
TEST_F(AttachmentEngineTest, AKeyChangeMovesTheAttachmentWithItsTasksInsteadOfDeletingIt)
{
    // Message 3 is added in room 10, so a change of key from message 1 to message 3 stays inside
    // the attachment's own room. The test expects a single update event and no deletion, the row
    // still has id 5, and its upload task remains.
    storeAttachment(5, 1, 10);
    storeUploadTask(5);
    storeMessage(3, 2, 10);
    attachments()->updateAttachment(sampleAttachment(5, 3, 10));
    EXPECT_EQ(storedAttachment(5).textMessageId(), 3);
    EXPECT_FALSE(
        m_storage->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(5).isNull());
    EXPECT_EQ(m_shortEvents, QStringList {"AttachmentUpdated 5"});
}

// The first move takes room 20 from message 2 along with the message. A move to the missing
// message 99 is refused with a critical line, and so is a move of the missing attachment 98.
// Neither refusal changes the row or emits an event, so only one update is recorded.
TEST_F(AttachmentEngineTest, MovingToAMessageOfAnotherRoomTakesItsRoomAndKeepsTheTasks)
{
    storeAttachment(5, 1, 10);
    storeUploadTask(5);
    attachments()->moveAttachmentToAnotherTextMessage(5, 2);
    attachments()->moveAttachmentToAnotherTextMessage(5, 99);
    attachments()->moveAttachmentToAnotherTextMessage(98, 2);
    const Attachment moved = storedAttachment(5);
    EXPECT_EQ(moved.textMessageId(), 2);
    EXPECT_EQ(moved.roomId(), 20);
    EXPECT_FALSE(
        m_storage->attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(5).isNull());
    EXPECT_EQ(m_shortEvents, QStringList {"AttachmentUpdated 5"});
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("TextMessage not found by textMessageId=99.")), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Attachment not found by attachmentId=98.")),
              1);
}

// deleteAttachment removes the attachment's upload and download tasks without task events: the
// only event is AttachmentDeleted 5. The range call then deletes attachments 6 and 7 of room 10
// one at a time, each with its own event, in ascending order.
TEST_F(AttachmentEngineTest, DeletionTakesTheTasksSilentlyAndRangesDeleteOneByOne)
{
    for (qint64 id : {5, 6, 7})
        storeAttachment(id, 1, 10);
    storeUploadTask(5);
    storeDownloadTask(5, QStringLiteral("/local/5"));
    attachments()->deleteAttachment(5);
    EXPECT_EQ(m_shortEvents, QStringList {"AttachmentDeleted 5"});
    EXPECT_TRUE(m_storage->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks().isEmpty());
    // The range from 6 to 100 in room 10 holds attachments 6 and 7. Attachment 5 is already gone.
    attachments()->deleteAttachmentsByRoomIdAndAttachmentIdRange(10, EntityIdRange(6, 100));
    EXPECT_EQ(m_shortEvents,
              (QStringList {"AttachmentDeleted 5", "AttachmentDeleted 6", "AttachmentDeleted 7"}));
    EXPECT_EQ(attachments()->attachmentCount(), 0);
}

// With 2 as the second argument, the room's ids 5, 6 and 7 are split into two pages. The first
// page starts at 5 and the last page ends at 7.
TEST_F(AttachmentEngineTest, RangeChecksumsCutTheRoomsAttachmentsIntoPages)
{
    for (qint64 id : {5, 6, 7})
        storeAttachment(id, 1, 10);
    const QList<EntityPage> pages = attachments()->attachmentIdRangeChecksums(10, 2).pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0).firstEntityId(), 5);
    EXPECT_EQ(pages.at(1).lastEntityId(), 7);
}

} // namespace
