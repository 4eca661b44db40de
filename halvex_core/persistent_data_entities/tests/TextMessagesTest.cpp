/*
 * Checks text message records and their parts. The properties blob is an ArgMap keyed by small
 * numbers: it must round-trip byte for byte and match a hand-built map, missing keys read as
 * defaults, and out-of-range enum values fall back to defaults with a critical log. Read
 * timestamps and a date-time duration have raw forms of packed 64-bit integers. Key comparison,
 * discussion membership, read marking, set ordering and the attachment record's text and blob
 * forms are covered too.
 */
#include "attachments/Attachment.h"
#include "text_messages/TextMessageSet.h"

#include "EntityPrinters.h"
#include "serialization/ArgMap.h"
#include "serialization/RawByteAppenders.h"
#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

namespace persistent_data_entities {
namespace {

using test_support::LogCapturingTest;

class TextMessagesTest : public LogCapturingTest
{
protected:
    // Every property gets a non-default value. Read timestamps name user 7 before user 3 and the
    // assignees repeat 5, so the tests can see that the timestamps get sorted while the assignees
    // keep their order and repeats.
    static TextMessageProperties fullProperties()
    {
        TextMessageProperties p;
        p.setPriority(TextMessagePriority::Blocker);
        p.setLastEditedUtcMillis(1234);
        p.setTextMessageReadTimestamps(TextMessageReadTimestamps {{7, 70}, {3, 30}});
        p.setIssueType(IssueType::Bug);
        p.setIssueStatus(IssueStatus::Declined);
        p.setIssueAssignees({5, 3, 5});
        p.setDateTimeDuration(DateTimeDuration(1'700'000'000'000, 3'600'000));
        p.setRepliedToTextMessageId(42);
        TextMessageUserReactions reactions;
        reactions.insert(TextMessageUserReaction("+1", 9, 99));
        p.setUserReactions(reactions);
        return p;
    }

    // A plain regular message with user 2, room 3, parent 0 and times 10 and 20, so only the id
    // and text vary between calls.
    static TextMessage message(qint64 id, const QString &text)
    {
        return TextMessage(id, 2, 3, 0, TextMessageType::Regular, TextMarkupType::TextPlain, text,
                           TextMessageProperties(), 10, 20);
    }
};

TEST_F(TextMessagesTest, PropertiesBlobRoundTripsByteForByte)
{
    for (const TextMessageProperties &properties : {fullProperties(), TextMessageProperties()}) {
        const QByteArray blob = properties.toByteArray();
        const TextMessageProperties read = TextMessageProperties::fromByteArray(blob);
        EXPECT_EQ(read, properties);
        // Writing out what was read must give the same bytes, not just an equal object.
        EXPECT_EQ(read.toByteArray(), blob);
    }
    ArgMap defaults;
    ASSERT_TRUE(ArgMap::fromByteArray(TextMessageProperties().toByteArray(), &defaults));
    // Seeded non-empty so the check below shows that getByteArray overwrote it with the null
    // duration's empty form.
    QByteArray key7 = "x";
    EXPECT_TRUE(defaults.getByteArray(7, &key7));
    EXPECT_TRUE(key7.isEmpty());
    // The default replied-to id is -1, and the default priority Normal is written as 3.
    EXPECT_EQ(defaults.int64Value(8, 0), -1);
    EXPECT_EQ(defaults.int8Value(1, 0), 3);
    EXPECT_EQ(criticalCount(), 0);
}

// Clients read this blob too: every key with its number and entry kind, built
// here by hand from the key table.
TEST_F(TextMessagesTest, PropertiesBlobHoldsEveryKeyWithItsNumberAndKind)
{
    const TextMessageProperties properties = fullProperties();
    ArgMap expected;
    expected.insertInt8(1, 0); // Blocker
    expected.insertInt64(2, 1234);
    QByteArray readTimes;
    // Although user 7 was set first, the read times come out as raw pairs sorted by user: 3, 30
    // then 7, 70.
    for (qint64 value : {3, 30, 7, 70})
        appendRawInt64(readTimes, value);
    expected.insertByteArray(3, readTimes);
    expected.insertInt8(4, 3); // Bug
    expected.insertInt8(5, 7); // Declined
    // Assignees stay in the given order with the repeated 5, unlike the read times.
    expected.insertInt64Vector(6, {5, 3, 5});
    QByteArray meeting;
    // Start time then duration, each a raw eight-byte integer, 16 bytes in all.
    appendRawInt64(meeting, 1'700'000'000'000);
    appendRawInt64(meeting, 3'600'000);
    expected.insertByteArray(7, meeting);
    expected.insertInt64(8, 42);
    expected.insertByteArray(9, properties.userReactions().toByteArray());
    EXPECT_EQ(properties.toByteArray(), expected.toByteArray());

    TextMessageProperties reordered = properties;
    reordered.setIssueAssignees({3, 5, 5});
    // Assignee order counts for equality, so sorting the assignees would change the record.
    EXPECT_NE(reordered, properties);
}

TEST_F(TextMessagesTest, PropertiesWithMissingOrOddKeys)
{
    ArgMap onlyKey2;
    onlyKey2.insertInt64(2, 555);
    const TextMessageProperties read = TextMessageProperties::fromByteArray(onlyKey2.toByteArray());
    EXPECT_EQ(read.lastEditedUtcMillis(), 555);
    EXPECT_EQ(read.repliedToTextMessageId(), -1);
    EXPECT_EQ(read.priority(), TextMessagePriority::Normal);
    EXPECT_EQ(read.issueType(), IssueType::Task);
    EXPECT_EQ(read.issueStatus(), IssueStatus::Backlog);
    EXPECT_TRUE(read.dateTimeDuration().isNull());
    // Clients leave keys out: that is no error to log on every message.
    EXPECT_EQ(criticalCount(), 0);

    logs().clear();
    ArgMap outOfRange;
    outOfRange.insertInt8(1, 9);
    // Value 9 for key 1 and value 6 for key 5 are outside their enums. They fall back to Normal
    // and Backlog with one log each, while 2 for key 4 is accepted as Subtask.
    outOfRange.insertInt8(5, 6);
    outOfRange.insertInt8(4, 2);
    // Key 8 holds a string instead of an Int64, so the replied-to id stays at -1.
    outOfRange.insertString(8, "mistyped");
    const TextMessageProperties odd
        = TextMessageProperties::fromByteArray(outOfRange.toByteArray());
    EXPECT_EQ(odd.priority(), TextMessagePriority::Normal);
    EXPECT_EQ(odd.issueStatus(), IssueStatus::Backlog);
    EXPECT_EQ(odd.issueType(), IssueType::Subtask);
    EXPECT_EQ(odd.repliedToTextMessageId(), -1);
    EXPECT_EQ(criticalCountStartingWith("Unexpected value: 9"), 1);
    EXPECT_EQ(criticalCountStartingWith("Unexpected value: 6"), 1);

    logs().clear();
    // A malformed blob yields default properties and, unlike a bad enum value, logs nothing
    // critical.
    EXPECT_EQ(TextMessageProperties::fromByteArray("\x05garbage"), TextMessageProperties());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(TextMessagesTest, ReadTimestampsAloneFromAPropertiesBlob)
{
    ArgMap map;
    map.insertByteArray(3, TextMessageReadTimestamps {{4, 40}}.toByteArray());
    map.insertString(1, "not a priority");
    map.insertBool(9, true);
    // Only key 3 is read: the string under key 1 and the Bool under key 9 are ignored without a
    // log.
    EXPECT_EQ(TextMessageProperties::textMessageReadTimestampsFromByteArray(map.toByteArray()),
              TextMessageReadTimestamps({{4, 40}}));
    // A malformed blob gives empty timestamps rather than an error.
    EXPECT_TRUE(TextMessageProperties::textMessageReadTimestampsFromByteArray("\x05").isEmpty());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(TextMessagesTest, ReadTimestampsRawForm)
{
    const TextMessageReadTimestamps written {{7, 700}, {3, 300}};
    QByteArray expected;
    for (qint64 value : {3, 300, 7, 700})
        appendRawInt64(expected, value);
    EXPECT_EQ(written.toByteArray(), expected);

    QByteArray fortyBytes = expected + QByteArray(8, '\x01');
    // 32 bytes of pairs plus 8 trailing bytes: the incomplete pair at the end is dropped.
    EXPECT_EQ(TextMessageReadTimestamps::fromByteArray(fortyBytes), written);

    QByteArray repeated;
    for (qint64 value : {5, 1, 5, 2})
        appendRawInt64(repeated, value);
    // User 5 appears twice and the later pair wins, so 5, 1 then 5, 2 reads as {5: 2}.
    EXPECT_EQ(TextMessageReadTimestamps::fromByteArray(repeated),
              TextMessageReadTimestamps({{5, 2}}));
    EXPECT_EQ(written.toString(), "TextMessageReadTimestamps[3:300, 7:700]");
    EXPECT_EQ(TextMessageReadTimestamps().toString(), "TextMessageReadTimestamps[]");
}

TEST_F(TextMessagesTest, DateTimeDurationRawForm)
{
    EXPECT_EQ(DateTimeDuration(0, 0).toByteArray(), QByteArray(16, '\0'));
    // A zero start with zero duration is a real value, distinct from null, which writes no bytes.
    EXPECT_NE(DateTimeDuration(0, 0), DateTimeDuration());
    EXPECT_TRUE(DateTimeDuration().toByteArray().isEmpty());
    const DateTimeDuration meeting(-5, 1LL << 40);
    EXPECT_EQ(DateTimeDuration::fromByteArray(meeting.toByteArray()), meeting);
    EXPECT_TRUE(DateTimeDuration::fromByteArray(QByteArray()).isNull());
    EXPECT_EQ(criticalCount(), 0);
    // A 15-byte blob reads as null and logs its length, while the empty blob above read as null
    // without a log.
    EXPECT_TRUE(DateTimeDuration::fromByteArray(QByteArray(15, '\0')).isNull());
    EXPECT_EQ(criticalCountStartingWith("Wrong serializedForm.length() 15"), 1);
    EXPECT_EQ(DateTimeDuration().toDebugString(), "DateTimeDuration[Null]");
    EXPECT_TRUE(meeting.toDebugString().startsWith("DateTimeDuration[m_dateTimeUtcMillis=-5 ("));
    // 1 << 40 is 1099511627776; the text between the parentheses is not checked.
    EXPECT_TRUE(meeting.toDebugString().endsWith("), m_durationMillis=1099511627776]"));
}

TEST_F(TextMessagesTest, KeysDiscussionsAndReadTimes)
{
    const TextMessage base(1, 2, 3, 4, TextMessageType::Issue, TextMarkupType::TextHtml, "a",
                           fullProperties(), 10, 20);
    // The same four ids with every other field changed still count as the same keys.
    EXPECT_TRUE(base.hasSameKeys(TextMessage(1, 2, 3, 4, TextMessageType::Regular,
                                             TextMarkupType::TextPlain, "b",
                                             TextMessageProperties(), 0, 0)));
    EXPECT_FALSE(base.hasSameKeys(TextMessage()));
    // Sets each of the four ids to 99 in turn; any one of them alone breaks the match.
    for (int changed = 0; changed < 4; ++changed) {
        qint64 ids[4] = {1, 2, 3, 4};
        ids[changed] = 99;
        const TextMessage other(ids[0], ids[1], ids[2], ids[3], TextMessageType::Issue,
                                TextMarkupType::TextHtml, "a", fullProperties(), 10, 20);
        EXPECT_FALSE(base.hasSameKeys(other)) << changed;
    }

    // Parent ids 0 and -1 both mean no discussion, while parent 1 and the base message's parent 4
    // do.
    for (qint64 parent : {0, -1})
        EXPECT_FALSE(TextMessage::isInDiscussion(parent));
    EXPECT_TRUE(TextMessage::isInDiscussion(1));
    EXPECT_TRUE(base.isInDiscussion());

    TextMessage read = message(1, "x");
    read.setReadTimestampNow(8);
    const qint64 first = read.lastModifiedUtcMillis();
    // The second call may land in the same millisecond, hence greater or equal.
    read.setReadTimestampNow(8);
    EXPECT_GE(read.lastModifiedUtcMillis(), first);
    // There is only one entry for user 8, because the second call replaced the first, and its read
    // time equals the message's new last-modified time.
    EXPECT_EQ(read.properties().textMessageReadTimestamps(),
              TextMessageReadTimestamps({{8, read.lastModifiedUtcMillis()}}));
}

TEST_F(TextMessagesTest, SetsAndTextForms)
{
    EXPECT_EQ(TextMessageSet().toString(), "TextMessageSet[]");
    EXPECT_EQ(TextMessageSet(TextMessage()).toString(), "TextMessageSet[TextMessage[Null]]");

    // Id 5 is given twice to the constructor and "five" survives, so construction keeps the first.
    // The later insert of id 3 replaces "three", so insert overwrites.
    TextMessageSet set({message(5, "five"), message(3, "three"), message(5, "again")});
    set.insert(message(4, "four"));
    set.insert(message(3, "replaced"));
    QStringList texts;
    for (const TextMessage &m : set)
        texts.append(m.text());
    // Iteration runs in ascending id order: 3, 4, 5.
    EXPECT_EQ(texts, QStringList({"replaced", "four", "five"}));

    EXPECT_EQ(message(1, "hi").toString(),
              "TextMessage[m_textMessageId=1, m_userId=2, m_roomId=3, m_parentTextMessageId=0, "
              "m_textMessageType.name()=Regular, m_textMarkupType.name()=TextPlain, m_text=hi, "
              "m_properties=TextMessageProperties[m_priority.name()=Normal, "
              "m_lastEditedUtcMillis=0, m_textMessageReadTimestamps=TextMessageReadTimestamps[], "
              "m_issueType.name()=Task, m_issueStatus.name()=Backlog, m_issueAssignees={}, "
              "m_dateTimeDuration.toDebugString()=DateTimeDuration[Null], "
              "m_repliedToTextMessageId=-1], m_createdUtcMillis=10, m_lastModifiedUtcMillis=20]");
}

TEST_F(TextMessagesTest, AttachmentRecord)
{
    const Attachment empty;
    EXPECT_TRUE(empty.isNull());
    EXPECT_EQ(empty.toString(), "Attachment[Null]");
    EXPECT_EQ(empty.attachmentState().name(), "UploadFromClientToServerInProgress");

    AttachmentProperties thumbnail;
    thumbnail.setHasThumbnail(true);
    EXPECT_EQ(thumbnail.toString(), "AttachmentProperties[m_hasThumbnail=true]");
    EXPECT_EQ(AttachmentProperties::fromByteArray(thumbnail.toByteArray()), thumbnail);
    ArgMap map;
    ASSERT_TRUE(ArgMap::fromByteArray(thumbnail.toByteArray(), &map));
    // The properties blob is a plain ArgMap with the thumbnail flag under key 1, and parsing then
    // rewriting it gives the same bytes.
    EXPECT_EQ(map.toByteArray(), thumbnail.toByteArray());
    EXPECT_TRUE(map.boolValue(1, false));
    // A malformed blob reads as having no thumbnail.
    EXPECT_FALSE(AttachmentProperties::fromByteArray("\x07junk").hasThumbnail());

    const Attachment attachment(1, 2, 3, AttachmentState::ReadyForDownloadFromServerToClient,
                                "a.txt", 10, QByteArray("\x0a\xff"), thumbnail, 4, 5);
    EXPECT_EQ(attachment.toString(),
              "Attachment[m_attachmentId=1, m_textMessageId=2, m_roomId=3, "
              "m_attachmentState.name()=ReadyForDownloadFromServerToClient, m_fileName=a.txt, "
              "m_fileSize=10, QString(m_fileChecksum.toHex())=0aff, "
              "m_properties=AttachmentProperties[m_hasThumbnail=true], m_createdUtcMillis=4, "
              "m_lastModifiedUtcMillis=5]");
    // State, file name, size, checksum, properties and times all differ, yet the keys match.
    EXPECT_TRUE(attachment.hasSameKeys(Attachment(1, 2, 3, AttachmentState::Initial, "b", 0,
                                                  QByteArray(), AttachmentProperties(), 0, 0)));
    // Only the room id differs, 3 against 4, and that alone breaks the match.
    EXPECT_FALSE(attachment.hasSameKeys(
        Attachment(1, 2, 4, AttachmentState::Initial, "a.txt", 10, QByteArray(), thumbnail, 4, 5)));
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
} // namespace persistent_data_entities
