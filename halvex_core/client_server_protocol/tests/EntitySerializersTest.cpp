/*
 * Round-trips the single-record serializers (text messages, attachments, users, rooms, pictures,
 * session info and server health) and their set and list forms. It also probes how readers treat
 * short, long and mistyped bodies. A record body is an ArgList, and sets and lists are ArgLists of
 * encoded record bodies. expectRoundTrip is the shared check; the other tests hand-build or trim
 * bodies and check the result along with the critical lines that the LogCapturingTest fixture
 * captured.
 */
#include "records/AttachmentSerializer.h"
#include "records/RoomSerializer.h"
#include "records/ServerHealthSerializer.h"
#include "records/TextMessageSerializer.h"
#include "records/UserPictureSerializer.h"
#include "records/UserSerializer.h"
#include "records/UserSessionInfoSerializer.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <functional>

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

// The timestamps 1000 + id and 2000 + id make records with different ids differ in more than the
// id, and one property is set so that properties take part in the comparison.
TextMessage textMessage(qint64 id, const QString &text = QStringLiteral("hello"))
{
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(77);
    return TextMessage(id, 2, 3, 4, TextMessageType::Issue, TextMarkupType::TextMarkdown, text,
                       properties, 1000 + id, 2000 + id);
}

Room room(qint64 id)
{
    RoomProperties properties;
    properties.setCanUserSelfAddToThisRoom(true);
    return Room(id, RoomType::Public, QStringLiteral("room %1").arg(id), properties, 5, 6);
}

User user(qint64 id)
{
    UserProperties properties;
    // A non-ASCII first name puts string encoding through the round trip.
    properties.setFirstName(QStringLiteral("Zoë"));
    return User(id, QStringLiteral("user%1").arg(id), QStringLiteral("ab12"), UserStatus::Suspended,
                true, properties, 7, 8);
}

// Decoding the written bytes and writing the result again gives the same
// bytes: every field travelled.
template<typename Serializer, typename Value>
void expectRoundTrip(const Value &value, bool expectNull = false)
{
    const QByteArray bytes = Serializer::toByteArray(value);
    Value decoded;
    ASSERT_TRUE(Serializer::fromByteArray(bytes, &decoded));
    EXPECT_EQ(decoded.isNull(), expectNull);
    EXPECT_EQ(Serializer::toByteArray(decoded), bytes);
    // The byte check compares the decoded record's bytes with the original bytes; this text check
    // ties the decoded record to the original value as well.
    EXPECT_EQ(decoded.toString(), value.toString());
}

class EntitySerializersTest : public test_support::LogCapturingTest
{
};

TEST_F(EntitySerializersTest, recordsTravelWholeAndNullRecordsAsZeroBytes)
{
    expectRoundTrip<TextMessageSerializer>(textMessage(9));
    expectRoundTrip<AttachmentSerializer>(
        Attachment(1, 2, 3, AttachmentState::Initial, QStringLiteral("a.txt"), 4,
                   QByteArray("\x01\x02", 2), AttachmentProperties(), 5, 6));
    expectRoundTrip<UserSerializer>(user(4));
    expectRoundTrip<RoomSerializer>(room(5));
    expectRoundTrip<UserPictureSerializer>(
        UserPicture(3, QByteArray("jpeg"), UserPictureProperties(), 1, 2));
    expectRoundTrip<UserSessionInfoSerializer>(
        UserSessionInfo(QByteArray("hash"), 12, 0x7F000001, ClientType::Android));

    // A null record writes no bytes at all. expectRoundTrip with true checks that empty bytes read
    // back as a null record.
    EXPECT_EQ(TextMessageSerializer::toByteArray(TextMessage()), QByteArray());
    EXPECT_EQ(RoomSerializer::toByteArray(Room()), QByteArray());
    expectRoundTrip<RoomSerializer>(Room(), true);
    expectRoundTrip<UserSerializer>(User(), true);
    expectRoundTrip<UserSessionInfoSerializer>(UserSessionInfo(), true);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(EntitySerializersTest, readerRejectsBodiesMissingAnEntryAndIgnoresTrailingOnes)
{
    ArgList args;
    // Dropping the last of the user body's eight entries makes the read at zero-based index 7
    // fail, and the target keeps user id 1.
    ArgList::fromByteArray(UserSerializer::toByteArray(user(4)), &args);
    args.removeLast();
    User kept = user(1);
    EXPECT_FALSE(UserSerializer::fromByteArray(args.toByteArray(), &kept));
    EXPECT_EQ(kept.userId(), 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("\"Cannot read qint64 by index 7\"")), 1);

    ArgList::fromByteArray(TextMessageSerializer::toByteArray(textMessage(3)), &args);
    // An extra trailing entry is ignored, so the message decodes equal to the original.
    args.appendString(QStringLiteral("from a newer peer"));
    TextMessage message;
    ASSERT_TRUE(TextMessageSerializer::fromByteArray(args.toByteArray(), &message));
    EXPECT_EQ(message, textMessage(3));

    Room unparsed = room(2);
    // A lone 0xee byte cannot be parsed as an ArgList, so nothing is read and the room keeps id 2.
    EXPECT_FALSE(RoomSerializer::fromByteArray(QByteArray("\xee", 1), &unparsed));
    EXPECT_EQ(unparsed.roomId(), 2);
    EXPECT_EQ(
        criticalCountStartingWith(QStringLiteral("\"Cannot create ArgList from QByteArray\"")), 1);
}

TEST_F(EntitySerializersTest, unknownEnumerationNumberFallsBackAndTheRecordStays)
{
    // The body follows the order of textMessage's constructor arguments: four Int64 values, an
    // Int16 message type, an Int8 markup type, a String text, a ByteArray of properties and two
    // Int64 values. Type number 7 is unknown, so it is logged and read as Regular, and the record
    // is still accepted.
    ArgList args;
    for (qint64 value : {1, 2, 3, 4})
        args.appendInt64(value);
    args.appendInt16(7);
    args.appendInt8(3);
    args.appendString(QStringLiteral("text"));
    args.appendByteArray(TextMessageProperties().toByteArray());
    args.appendInt64(5);
    args.appendInt64(6);
    TextMessage message;
    ASSERT_TRUE(TextMessageSerializer::fromByteArray(args.toByteArray(), &message));
    EXPECT_EQ(message.textMessageType(), TextMessageType::Regular);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Unexpected value: 7")), 1);
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(EntitySerializersTest, pictureKeepsAPlaceForPropertiesThatMustBeBytes)
{
    // The third entry is the properties slot. Any ByteArray there is accepted, while a String
    // rejects the body.
    const auto pictureBody = [](const auto &appendProperties) {
        ArgList args;
        args.appendInt64(3);
        args.appendByteArray(QByteArray("image"));
        appendProperties(args);
        args.appendInt64(1);
        args.appendInt64(2);
        return args.toByteArray();
    };
    UserPicture picture;
    EXPECT_TRUE(UserPictureSerializer::fromByteArray(
        pictureBody([](ArgList &args) { args.appendByteArray(QByteArray("ignored")); }), &picture));
    EXPECT_EQ(picture.imageData(), QByteArray("image"));
    EXPECT_FALSE(UserPictureSerializer::fromByteArray(
        pictureBody([](ArgList &args) { args.appendString(QStringLiteral("no")); }), &picture));
}

TEST_F(EntitySerializersTest, setsSortAndDeduplicateOnReadAndKeepNullRecords)
{
    ArgList args;
    // Five entries, with room 9 repeated and two null rooms, decode into three: the set sorts,
    // drops repeats and places the null room first.
    for (const Room &entry : {room(9), Room(), room(2), room(9), Room()})
        args.appendByteArray(RoomSerializer::toByteArray(entry));
    RoomSet rooms;
    ASSERT_TRUE(RoomSerializer::fromByteArray(args.toByteArray(), &rooms));
    ASSERT_EQ(rooms.size(), 3);
    EXPECT_TRUE(rooms.at(0).isNull());
    EXPECT_EQ(rooms.at(1).roomId(), 2);
    EXPECT_EQ(rooms.at(2).roomId(), 9);

    // Plain lists keep order and repeats.
    const QList<User> users {user(5), User(), user(1), user(5)};
    QList<User> decoded;
    ASSERT_TRUE(UserSerializer::fromByteArray(UserSerializer::toByteArray(users), &decoded));
    ASSERT_EQ(decoded.size(), 4);
    EXPECT_TRUE(decoded.at(1).isNull());
    EXPECT_EQ(decoded.at(2).userId(), 1);

    // An empty set writes no bytes, and empty bytes read back as an empty set.
    EXPECT_EQ(RoomSerializer::toByteArray(RoomSet()), QByteArray());
    ASSERT_TRUE(RoomSerializer::fromByteArray(QByteArray(), &rooms));
    EXPECT_TRUE(rooms.isEmpty());
}

TEST_F(EntitySerializersTest, oneBadEntryRejectsTheWholeList)
{
    struct Case
    {
        const char *name;
        std::function<void(ArgList &)> appendSecondEntry;
    } cases[] = {
        {"not a ByteArray",
         [](ArgList &args) {
             args.appendInt64(1);
         }},
        {"a record body missing entries",
         [](ArgList &args) {
             args.appendByteArray(QByteArray("\x08\x01\0\0\0\0\0\0\0", 9));
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ArgList args;
        args.appendByteArray(AttachmentSerializer::toByteArray(
            Attachment(1, 2, 3, AttachmentState::Initial, QStringLiteral("a"), 4, {}, {}, 5, 6)));
        testCase.appendSecondEntry(args);
        AttachmentSet attachments;
        // The valid first attachment does not survive: one bad entry fails the call and the set
        // stays empty.
        EXPECT_FALSE(AttachmentSerializer::fromByteArray(args.toByteArray(), &attachments));
        EXPECT_TRUE(attachments.isEmpty());
    }
    // Each case logs exactly one critical line.
    EXPECT_EQ(criticalCount(), 2);
}

TEST_F(EntitySerializersTest, byteBudgetCutsTheListBeforeTheFirstMessageThatDoesNotFit)
{
    // The middle message's 100-character text makes it much larger than the other two.
    const TextMessageSet messages(QList<TextMessage> {
        textMessage(1), textMessage(2, QString(100, QLatin1Char('x'))), textMessage(3)});
    const QByteArray whole = TextMessageSerializer::toByteArray(messages);

    struct Case
    {
        const char *name;
        int budget;
        int expectedCount;
    } cases[] = {
        {"exact fit", int(whole.size()), 3},
        {"one byte short", int(whole.size()) - 1, 2},
        {"first alone too big", 10, 0},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        int count = -1;
        const QByteArray bytes
            = TextMessageSerializer::toByteArray(messages, testCase.budget, &count);
        EXPECT_EQ(count, testCase.expectedCount);
        EXPECT_LE(bytes.size(), testCase.budget);
        TextMessageSet decoded;
        ASSERT_TRUE(TextMessageSerializer::fromByteArray(bytes, &decoded));
        EXPECT_EQ(decoded.size(), testCase.expectedCount);
    }

    // The second message is the big one, so a smaller third is not tried.
    int count = -1;
    const qsizetype firstOnly
        = TextMessageSerializer::toByteArray(TextMessageSet(textMessage(1))).size();
    // firstOnly + 60 bytes leaves room for the first message only, since the second carries 100
    // characters of text.
    TextMessageSerializer::toByteArray(messages, int(firstOnly) + 60, &count);
    EXPECT_EQ(count, 1);

    // An empty set writes nothing and reports a count of 0.
    EXPECT_EQ(TextMessageSerializer::toByteArray(TextMessageSet(), 100, &count), QByteArray());
    EXPECT_EQ(count, 0);
    // The largest int budget, with a null count pointer, gives exactly the unbudgeted bytes.
    EXPECT_EQ(TextMessageSerializer::toByteArray(messages, 2147483647, nullptr), whole);
}

TEST_F(EntitySerializersTest, healthFiguresHaveNoNullFormOnTheWire)
{
    HalvexServerHealth health;
    // A null health record still writes all 15 entries and reads back as a non-null record.
    const QByteArray nullBytes = ServerHealthSerializer::toByteArray(HalvexServerHealth());
    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(nullBytes, &args));
    EXPECT_EQ(args.count(), 15);
    ASSERT_TRUE(ServerHealthSerializer::fromByteArray(nullBytes, &health));
    EXPECT_FALSE(health.isNull());

    // A sixteenth entry is ignored, but 14 entries or an empty body are each rejected with a Wrong
    // args line.
    args.appendInt32(1);
    EXPECT_TRUE(ServerHealthSerializer::fromByteArray(args.toByteArray(), &health));
    args.removeLast();
    args.removeLast();
    EXPECT_FALSE(ServerHealthSerializer::fromByteArray(args.toByteArray(), &health));
    EXPECT_FALSE(ServerHealthSerializer::fromByteArray(QByteArray(), &health));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Wrong args:")), 2);
    // A byte that does not parse as an ArgList logs a different line.
    EXPECT_FALSE(ServerHealthSerializer::fromByteArray(QByteArray("\xee", 1), &health));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Cannot create args")), 1);
}

} // namespace
