/*
 * Tests the text message engine's rules for creating, updating, saving and deleting messages,
 * together with its read-time and lookup queries. The conversation fixture stores users, rooms,
 * messages and attachments directly, and it records each event in m_shortEvents as a short "Type
 * ids" string. Parameterised suites list one rule per case and check both outcomes. A refused
 * write must leave the stored messages unchanged, raise no event and log exactly the expected
 * critical line. An accepted write must store the message and announce it. Several tests use
 * ManualClock and expect the engine's timestamps to equal its utcMillis().
 */
#include "ConversationEngineFixture.h"

#include "engine/AttachmentEngine.h"
#include "engine/TextMessageEngine.h"
#include "engine_impl/TextMessageEngineImpl.h"

#include "prime/ManualClock.h"

namespace {

using namespace persistent_data_entities;

class TextMessageEngineTest : public ConversationEngineFixture
{
protected:
    engine::TextMessageEngine *messages() { return m_engine->textMessageEngine(); }
};

// Stored beforehand: 1 (top-level in room 10), 2 (reply to 1), 3 (top-level
// in room 20).
struct CreationCase
{
    // Becomes the suffix of the generated test name through the naming lambda of the
    // instantiation.
    const char *name;
    TextMessage textMessage;
    bool isStored;
    // Prefix of the single critical line expected for a refused case; it is empty and unused when
    // isStored is true.
    const char *refusal;
};

class TextMessageCreationTest : public TextMessageEngineTest,
                                public ::testing::WithParamInterface<CreationCase>
{
};

TEST_P(TextMessageCreationTest, KeepsDiscussionsOneLevelDeepInsideTheirRoom)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 1, 20);
    const CreationCase &c = GetParam();
    // After the setup, message 1 is a top-level message in room 10 with reply 2, and message 3 is
    // top-level in room 20; the cases below test against these rows.
    messages()->createTextMessage(c.textMessage);

    const qint64 id = c.textMessage.textMessageId();
    if (c.isStored) {
        EXPECT_EQ(stored(id), c.textMessage);
        EXPECT_EQ(m_shortEvents, QStringList {QStringLiteral("TextMessagesCreated %1").arg(id)});
        EXPECT_EQ(criticalCount(), 0);
        return;
    }
    // A refused creation must leave exactly the three prepared messages.
    EXPECT_EQ(storedMessageIds(), (QList<qint64> {1, 2, 3}));
    EXPECT_TRUE(m_shortEvents.isEmpty());
    EXPECT_EQ(criticalCount(), 1);
    EXPECT_EQ(criticalCountStartingWith(QString::fromUtf8(c.refusal)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TextMessageCreationTest,
    ::testing::Values(CreationCase {"TopLevel", sampleMessage(5, 1, 10), true, ""},
                      CreationCase {"ReplyToTopLevelOfTheSameRoom", sampleMessage(5, 2, 10, 1),
                                    true, ""},
                      CreationCase {"IdTaken", sampleMessage(1, 1, 10), false,
                                    "TextMessage already exists with textMessageId=1."},
                      CreationCase {"AuthorMissing", sampleMessage(5, 9, 10), false,
                                    "User not found by userId=9."},
                      CreationCase {"RoomMissing", sampleMessage(5, 1, 99), false,
                                    "Room not found by roomId=99."},
                      CreationCase {"ParentMissing", sampleMessage(5, 1, 10, 77), false,
                                    "TextMessage not found by textMessageId=77."},
                      CreationCase {"ParentInAnotherRoom", sampleMessage(5, 1, 10, 3), false,
                                    "Parent TextMessage is in another room: 3"},
                      CreationCase {"ParentIsAReply", sampleMessage(5, 1, 10, 2), false,
                                    "Top level TextMessage expected by textMessageId=2."},
                      CreationCase {"ParentIsItself", sampleMessage(5, 1, 10, 5), false,
                                    "A TextMessage cannot be its own parent: 5"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextMessageEngineTest, ANewMessageIsReadByItsAuthorOnlyAndTakesAnIdEvenWhenRefused)
{
    ManualClock clock;
    TextMessageProperties properties;
    // These read times for users 2 and 3 are discarded; only the author's read time at creation
    // survives.
    properties.setTextMessageReadTimestamps(TextMessageReadTimestamps {{2, 5}, {3, 6}});
    const qint64 id = messages()->createNewTextMessage(1, 10, 0, TextMessageType::Issue,
                                                       TextMarkupType::TextHtml,
                                                       QStringLiteral("Hi"), properties);
    const TextMessage created = stored(id);
    EXPECT_EQ(created.properties().textMessageReadTimestamps(),
              (TextMessageReadTimestamps {{1, clock.utcMillis()}}));
    EXPECT_EQ(created.createdUtcMillis(), clock.utcMillis());
    EXPECT_EQ(created.lastModifiedUtcMillis(), clock.utcMillis());
    EXPECT_EQ(created.textMessageType(), TextMessageType::Issue);

    // Room 99 does not exist, so this creation is refused, yet it still uses up the next id.
    const qint64 refused = messages()->createNewTextMessage(1, 99, 0, TextMessageType::Regular,
                                                            TextMarkupType::TextPlain, {}, {});
    EXPECT_EQ(refused, id + 1);
    EXPECT_TRUE(stored(refused).isNull());
    // The next accepted message therefore gets id + 2, and only the two stored messages are
    // announced.
    EXPECT_EQ(messages()->createNewTextMessage(1, 10, 0, TextMessageType::Regular,
                                               TextMarkupType::TextPlain, {}, {}),
              id + 2);
    EXPECT_EQ(m_shortEvents,
              (QStringList {QStringLiteral("TextMessagesCreated %1").arg(id),
                            QStringLiteral("TextMessagesCreated %1").arg(id + 2)}));
}

TEST_F(TextMessageEngineTest, AnUpdateWithTheSameKeysRewritesTheMessageAndAnnouncesOldAndNew)
{
    storeMessage(1, 1, 10);
    TextMessage edited = sampleMessage(1, 1, 10);
    edited.setText(QStringLiteral("edited"));
    QString oldText;
    // The updated event carries the messages as they were before the update, so this captures the
    // text the update replaced.
    m_onEvent = [&](const engine::EngineEvent &event) {
        oldText = static_cast<const engine::TextMessagesUpdatedEngineEvent &>(event)
                      .oldTextMessages()
                      .at(0)
                      .text();
    };
    messages()->updateTextMessage(edited);
    EXPECT_EQ(stored(1), edited);
    EXPECT_EQ(oldText, QStringLiteral("Message 1"));
    // Updating an id that has no stored message only logs a critical.
    messages()->updateTextMessage(sampleMessage(42, 1, 10));
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("TextMessage not found by textMessageId=42.")), 1);
}

TEST_F(TextMessageEngineTest, AKeyChangeReplacesTheMessageWithItsCascadeThenAnnouncesTheUpdate)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeAttachment(7, 2, 10);
    storeAttachment(8, 1, 10);
    // Moving message 1 from room 10 to room 20 changes its keys. The old row is deleted with its
    // reply and all attachments, the message is stored again in room 20, and only then is the
    // update announced.
    messages()->updateTextMessage(sampleMessage(1, 1, 20));
    EXPECT_EQ(stored(1), sampleMessage(1, 1, 20));
    // Reply 2 is not carried over, so message 1 is the only one left.
    EXPECT_EQ(storedMessageIds(), QList<qint64> {1});
    EXPECT_TRUE(storedAttachment(7).isNull());
    EXPECT_EQ(m_shortEvents,
              (QStringList {"AttachmentDeleted 7", "TextMessageDeleted 2", "AttachmentDeleted 8",
                            "TextMessageDeleted 1", "TextMessagesUpdated 1"}));
}

// A change of keys that cannot be stored used to delete the old message
// first and report success all the same; now it is refused before anything
// is touched.
struct RefusedKeyChangeCase
{
    // Also becomes the suffix of the generated test name.
    const char *name;
    TextMessage textMessage;
    const char *refusal;
};

class RefusedKeyChangeTest : public TextMessageEngineTest,
                             public ::testing::WithParamInterface<RefusedKeyChangeCase>
{
};

TEST_P(RefusedKeyChangeTest, LeavesTheMessageItsRepliesAndAttachmentsAlone)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 1, 20);
    // Message 4 is a second top-level message of room 10; the parent cases try to place it under
    // other messages.
    storeMessage(4, 1, 10);
    // Attachment 7 hangs on message 1, so any cascade that ran would remove it.
    storeAttachment(7, 1, 10);
    const TextMessage before = stored(4);
    const RefusedKeyChangeCase &c = GetParam();
    messages()->updateTextMessage(c.textMessage);
    // Both update paths must refuse the same change, which is why the expected critical count is
    // 2.
    messages()->saveTextMessages({c.textMessage});

    EXPECT_EQ(storedMessageIds(), (QList<qint64> {1, 2, 3, 4}));
    EXPECT_EQ(stored(4), before);
    EXPECT_FALSE(storedAttachment(7).isNull());
    // On failure, prints the unexpected events joined by '|'.
    EXPECT_TRUE(m_shortEvents.isEmpty()) << m_shortEvents.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(criticalCountStartingWith(QString::fromUtf8(c.refusal)), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedKeyChangeTest,
    ::testing::Values(RefusedKeyChangeCase {"ToAMissingRoom", sampleMessage(1, 1, 99),
                                            "Room not found by roomId=99."},
                      RefusedKeyChangeCase {"ToAMissingAuthor", sampleMessage(1, 9, 10),
                                            "User not found by userId=9."},
                      RefusedKeyChangeCase {"UnderAParentInAnotherRoom", sampleMessage(4, 1, 10, 3),
                                            "Parent TextMessage is in another room: 3"},
                      RefusedKeyChangeCase {"UnderAReply", sampleMessage(4, 1, 10, 2),
                                            "Top level TextMessage expected by textMessageId=2."},
                      RefusedKeyChangeCase {"UnderItself", sampleMessage(4, 1, 10, 4),
                                            "A TextMessage cannot be its own parent: 4"},
                      RefusedKeyChangeCase {"UnderAMissingParent", sampleMessage(1, 1, 10, 66),
                                            "TextMessage not found by textMessageId=66."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextMessageEngineTest, SavingAnnouncesTheCreatedBeforeTheUpdatedAndNothingForNoMessages)
{
    storeMessage(1, 1, 10);
    // Saving an empty list writes nothing and raises no event.
    messages()->saveTextMessages({});
    EXPECT_TRUE(m_shortEvents.isEmpty());
    TextMessage edited = sampleMessage(1, 1, 10);
    edited.setText(QStringLiteral("edited"));
    bool isNewlyCreated = true;
    m_onEvent = [&](const engine::EngineEvent &event) {
        m_shortEvents.append(shortForm(event));
        if (event.type() == engine::EngineEventType::TextMessagesCreated)
            isNewlyCreated = static_cast<const engine::TextMessagesCreatedEngineEvent &>(event)
                                 .isNewlyCreated();
    };
    // Messages 3 and 2 are new and message 1 is edited. The new ones are announced together in one
    // event, in ascending id order, before the update of message 1.
    messages()->saveTextMessages({sampleMessage(3, 2, 10), edited, sampleMessage(2, 1, 10, 1)});
    EXPECT_EQ(m_shortEvents, (QStringList {"TextMessagesCreated 2,3", "TextMessagesUpdated 1"}));
    // A created event raised by saving carries isNewlyCreated false.
    EXPECT_FALSE(isNewlyCreated);
    EXPECT_EQ(stored(1).text(), QStringLiteral("edited"));
}

TEST_F(TextMessageEngineTest, DeletionTakesEachReplyWithItsAttachmentsBeforeTheMessageItself)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 1, 10, 1);
    storeAttachment(20, 2, 10);
    storeAttachment(30, 3, 10);
    storeAttachment(10, 1, 10);
    // The upload task for attachment 20 must not stop that attachment from being deleted.
    storeUploadTask(20);
    messages()->deleteTextMessage(1);
    // Each reply, in id order, goes after its own attachments; the parent's attachment and the
    // parent itself come last.
    EXPECT_EQ(
        m_shortEvents,
        (QStringList {"AttachmentDeleted 20", "TextMessageDeleted 2", "AttachmentDeleted 30",
                      "TextMessageDeleted 3", "AttachmentDeleted 10", "TextMessageDeleted 1"}));
    EXPECT_TRUE(storedMessageIds().isEmpty());
    EXPECT_EQ(m_storage->attachmentDao()->attachmentCount(), 0);
}

// Rows written by older servers or other tools may hold any parents: a
// chain of replies, a loop, a message under itself. Each message is deleted
// once and the walk ends.
TEST_F(TextMessageEngineTest, StoredChainsAndLoopsOfParentsAreDeletedOnceWithoutRecursion)
{
    // The ids form a chain where each message's parent is the one before it, so 20000 levels of
    // nesting would be far too deep for a recursive walk.
    const int chainLength = 20000;
    storeMessage(1, 1, 10);
    for (qint64 id = 2; id <= chainLength; ++id)
        storeMessage(id, 1, 10, id - 1);
    // Messages 100001 and 100002 are each other's parent, and 100003 is its own parent.
    storeMessage(100001, 1, 20, 100002);
    storeMessage(100002, 1, 20, 100001);
    storeMessage(100003, 1, 20, 100003);

    messages()->deleteTextMessage(1);
    EXPECT_EQ(m_shortEvents.size(), chainLength);
    // The deepest message in the chain is deleted first and the starting message 1 last, one event
    // per message.
    EXPECT_EQ(m_shortEvents.first(), QStringLiteral("TextMessageDeleted %1").arg(chainLength));
    EXPECT_EQ(m_shortEvents.last(), QStringLiteral("TextMessageDeleted 1"));
    m_shortEvents.clear();
    // Deleting 100001 also takes its looped partner 100002, each only once; deleting the
    // self-parented 100003 yields a single event.
    messages()->deleteTextMessage(100001);
    messages()->deleteTextMessage(100003);
    EXPECT_EQ(m_shortEvents,
              (QStringList {"TextMessageDeleted 100002", "TextMessageDeleted 100001",
                            "TextMessageDeleted 100003"}));
    EXPECT_TRUE(storedMessageIds().isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(TextMessageEngineTest, DeletingARoomsMessagesTakesDiscussionsWholeAndSkipsTheGoneReplies)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 1, 10);
    storeMessage(4, 1, 20);
    // Discussion 1 is deleted whole, reply first. When the room walk then reaches reply 2, which
    // is already gone, it logs one "not found" line and moves on.
    messages()->deleteTextMessagesByRoomId(10);
    EXPECT_EQ(storedMessageIds(), QList<qint64> {4});
    EXPECT_EQ(
        m_shortEvents,
        (QStringList {"TextMessageDeleted 2", "TextMessageDeleted 1", "TextMessageDeleted 3"}));
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("TextMessage not found by textMessageId=2.")), 1);

    storeMessage(5, 2, 10);
    storeMessage(6, 2, 10);
    storeMessage(7, 1, 10);
    // Only user 2's messages 5 and 6 go; message 7 in room 10 belongs to user 1.
    messages()->deleteTextMessagesByUserId(2);
    EXPECT_EQ(storedMessageIds(), (QList<qint64> {4, 7}));
    // No message still stored in room 10 falls in the range 1 to 6, so nothing changes.
    messages()->deleteTextMessagesByRoomIdAndTextMessageIdRange(10, EntityIdRange(1, 6));
    EXPECT_EQ(storedMessageIds(), (QList<qint64> {4, 7}));
}

struct ReadTimestampCase
{
    const char *name;
    // Offset added to now to get the reported time; it is ignored when isClampedToZero is set.
    qint64 reportedOffsetFromNow;
    // When set, the report is -5 and the stored read time must become 0.
    bool isClampedToZero;
    qint64 expectedOffsetFromNow;
};

class ReadTimestampTest : public TextMessageEngineTest,
                          public ::testing::WithParamInterface<ReadTimestampCase>
{
};

TEST_P(ReadTimestampTest, ClampsTheReportedTimeBetweenZeroAndNow)
{
    ManualClock clock;
    const qint64 now = clock.utcMillis();
    storeMessage(1, 1, 10);
    // The reader's stored read time starts at now - 10, so the "EarlierThanStored" case moves it
    // backwards.
    m_storage->textMessageDao()->setTextMessageReadTimestampsByTextMessageIds({1}, 2, now - 10);
    const ReadTimestampCase &c = GetParam();
    const qint64 reported = c.isClampedToZero ? -5 : now + c.reportedOffsetFromNow;
    messages()->setTextMessageReadTimestamps(2, {{1, reported}});
    const TextMessage message = stored(1);
    EXPECT_EQ(message.properties().textMessageReadTimestamps().value(2),
              c.isClampedToZero ? 0 : now + c.expectedOffsetFromNow);
    // Any accepted read-time change also sets the message's modification time to now and announces
    // one update.
    EXPECT_EQ(message.lastModifiedUtcMillis(), now);
    EXPECT_EQ(m_shortEvents, QStringList {"TextMessagesUpdated 1"});
}

INSTANTIATE_TEST_SUITE_P(Rules, ReadTimestampTest,
                         ::testing::Values(ReadTimestampCase {"InTheFuture", 3600000, false, 0},
                                           ReadTimestampCase {"Negative", 0, true, 0},
                                           ReadTimestampCase {"EarlierThanStored", -60, false,
                                                              -60}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TextMessageEngineTest, ReadTimesOfMissingMessagesAndForeignRoomsAreSkipped)
{
    storeMessage(1, 1, 20);
    // Reader 2 may not set read times in room 20, and message 9 does not exist. Each entry logs
    // its own critical line and nothing is announced.
    messages()->setTextMessageReadTimestamps(2, {{1, 5}, {9, 5}});
    EXPECT_TRUE(m_shortEvents.isEmpty());
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("Cannot set read timestamp because the reader "
                                                 "is not related to the room")),
        1);
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("TextMessage not found by textMessageId=9.")), 1);
}

TEST_F(TextMessageEngineTest, MarkingAsReadRecordsLocalItemsAndAnnouncesTheReaderAlsoForNothing)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10);
    // Reader 2 has unread messages in room 10, so a local data item is recorded before the
    // marked-as-read event.
    messages()->markAllTextMessagesInRoomAsRead(10, 2);
    EXPECT_EQ(m_shortEvents, (QStringList {"LocalDataItemCreated", "TextMessagesMarkedAsRead"}));
    EXPECT_TRUE(
        messages()->unreadTextMessagesSummaryByUserId(2).unreadTextMessageIdsByRoomId().isEmpty());
    m_shortEvents.clear();
    // With nothing left unread, this call and the call with an empty id list still announce the
    // reader, though they record no local item.
    messages()->markAllTextMessagesInRoomAsRead(10, 2);
    messages()->markTextMessagesAsRead({}, 2);
    EXPECT_EQ(m_shortEvents,
              (QStringList {"TextMessagesMarkedAsRead", "TextMessagesMarkedAsRead"}));
}

TEST_F(TextMessageEngineTest, PagesRefuseNegativeLimitsAndStayBounded)
{
    const int count = engine_impl::TextMessageEngineImpl::maxTextMessagesPerPage + 5;
    for (qint64 id = 1; id <= count; ++id)
        storeMessage(id, 1, 10);
    // A negative limit gives an empty page in each direction.
    EXPECT_TRUE(messages()->selectLatestTextMessagesInRoom(10, 0, -1).isEmpty());
    EXPECT_TRUE(messages()->selectPreviousTextMessagesInRoom(10, 0, count + 1, -1).isEmpty());
    EXPECT_TRUE(messages()->selectNextTextMessagesInRoom(10, 0, 0, -1).isEmpty());
    const auto max = engine_impl::TextMessageEngineImpl::maxTextMessagesPerPage;
    // A limit of INT_MAX is capped at maxTextMessagesPerPage, since five more messages than that
    // are stored.
    EXPECT_EQ(messages()->selectLatestTextMessagesInRoom(10, 0, INT_MAX).size(), max);
    EXPECT_EQ(messages()->selectPreviousTextMessagesInRoom(10, 0, count + 1, INT_MAX).size(), max);
    EXPECT_EQ(messages()->selectNextTextMessagesInRoom(10, 0, 0, INT_MAX).size(), max);
    // The page after message 3 starts at message 4.
    EXPECT_EQ(messages()->selectNextTextMessagesInRoom(10, 0, 3, 2).list().first().textMessageId(),
              4);
}

TEST_F(TextMessageEngineTest, NeighbourAndLastMessageLookups)
{
    EXPECT_TRUE(messages()->lastTextMessageInRoom(10).isNull());
    storeMessage(1, 1, 10);
    storeMessage(2, 2, 10, 1);
    storeMessage(3, 2, 10);
    storeMessage(4, 2, 10, 1);
    EXPECT_TRUE(messages()->findPreviousTextMessageInRoom(1).isNull());
    // The previous message by id is reply 2, even though message 3 is top-level.
    EXPECT_EQ(messages()->findPreviousTextMessageInRoom(3).textMessageId(), 2);
    EXPECT_EQ(messages()->lastTextMessageInRoom(10).textMessageId(), 4);
    // User 2's later message 4 is a reply, so the last top-level message is 3.
    EXPECT_EQ(messages()->lastTopLevelTextMessageByUserIdAndRoomId(2, 10).textMessageId(), 3);
    EXPECT_TRUE(messages()->lastTopLevelTextMessageByUserIdAndRoomId(3, 10).isNull());
    // The top-level message counts as part of its own discussion, so its author's last message
    // there is message 1.
    EXPECT_EQ(messages()->lastTextMessageOfUserInDiscussion(1, 1).textMessageId(), 1);
    EXPECT_EQ(messages()->lastTextMessageOfUserInDiscussion(2, 1).textMessageId(), 4);
    EXPECT_TRUE(messages()->lastTextMessageOfUserInDiscussion(3, 1).isNull());
}

TEST_F(TextMessageEngineTest, DiscussionsListTheirRepliesAndParticipantsInOrderOfFirstReply)
{
    storeUser(7, QStringLiteral("user7"));
    storeMessage(1, 1, 10);
    storeMessage(2, 7, 10, 1);
    storeMessage(3, 3, 10, 1);
    storeMessage(4, 7, 10, 1);
    EXPECT_EQ(messages()->discussionTextMessageIds(1), (QList<qint64> {2, 3, 4}));
    // Participants are reply authors in order of their first reply, each listed once; the author
    // of message 1 is not included.
    EXPECT_EQ(messages()->discussionParticipantUserIds(1), (QList<qint64> {7, 3}));
    EXPECT_EQ(criticalCount(), 0);
    // Asking for the discussion of a reply returns nothing and logs one critical.
    EXPECT_TRUE(messages()->discussionTextMessageIds(2).isEmpty());
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("Top level TextMessage expected by textMessageId=2.")),
              1);
}

TEST_F(TextMessageEngineTest, MessagesForAUserComeOnlyFromItsRoomsAndMeetingsInOrderOfStart)
{
    storeMessage(1, 1, 10);
    storeMessage(2, 1, 20);
    // Of the ids 1, 2 and 3, only message 1 is returned: message 2 is in room 20, which user 2
    // cannot see here, and message 3 does not exist.
    EXPECT_EQ(messages()->selectTextMessagesByTextMessageIdsForUser({1, 2, 3}, 2).size(), 1);

    const QList<QPair<qint64, qint64>> meetings {{3, 3000}, {4, 1000}, {5, 2000}};
    for (const auto &[id, start] : meetings) {
        TextMessageProperties properties;
        properties.setDateTimeDuration(DateTimeDuration(start, 60000));
        // Meetings are inserted through the DAO directly, so no engine rule is applied to them;
        // meeting 5 is placed in room 20.
        m_storage->textMessageDao()->insertTextMessage(
            TextMessage(id, 1, id == 5 ? 20 : 10, 0, TextMessageType::Meeting,
                        TextMarkupType::TextPlain, {}, properties, 1, 1));
    }
    // Meetings are ordered by start time (1000, 2000, 3000), not by id; user 2 does not get
    // meeting 5 because it is in room 20.
    EXPECT_EQ(messages()->meetingTextMessageIdsByUserId(1), (QList<qint64> {4, 5, 3}));
    EXPECT_EQ(messages()->meetingTextMessageIdsByUserId(2), (QList<qint64> {4, 3}));
}

} // namespace
