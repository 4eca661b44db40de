/*
 * Round-trips UserToImport lists and SvcVideoFrame values through their serializers, and also
 * feeds those serializers malformed bodies built entry by entry with ArgList. Import lists decode
 * null records, and an empty byte array decodes as an empty list. A user body with an extra
 * trailing entry still decodes. Lists whose entries are short or are not ByteArrays are refused,
 * leave the output list unchanged and log nothing critical. Video frames keep their layers in
 * order and re-encode to the same bytes. A layer count beyond the entries present is refused,
 * while a negative count reads as no layers.
 */
#include "BodyOf.h"
#include "records/SvcVideoFrameSerializer.h"
#include "records/UserToImportSerializer.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

using namespace client_server_protocol;
using namespace persistent_data_entities;

namespace {

UserToImport userToImport(const QString &name)
{
    // After a round trip, the last list, {2}, is what moderatedRoomIds returns.
    return UserToImport(name, QStringLiteral("secret"), UserStatus::Active, true, UserProperties(),
                        {1, 2}, {2});
}

ArgList bodyOfUser(const UserToImport &user)
{
    ArgList args;
    // Opens the serializer's own bytes into entries, so that tests can drop or add fields and then
    // re-encode them.
    ArgList::fromByteArray(UserToImportSerializer::toByteArray(user), &args);
    return args;
}

class ImportAndVideoCodersTest : public test_support::LogCapturingTest
{
};

TEST_F(ImportAndVideoCodersTest, importListReadsUsersAndNullRecords)
{
    const QList<UserToImport> users {userToImport(QStringLiteral("ann")), UserToImport()};
    QList<UserToImport> decoded;
    ASSERT_TRUE(UserToImportSerializer::fromByteArray(UserToImportSerializer::toByteArray(users),
                                                      &decoded));
    ASSERT_EQ(decoded.size(), 2);
    EXPECT_EQ(decoded.at(0).userName(), QStringLiteral("ann"));
    EXPECT_EQ(decoded.at(0).password(), QStringLiteral("secret"));
    EXPECT_EQ(decoded.at(0).moderatedRoomIds(), QList<qint64> {2});
    EXPECT_TRUE(decoded.at(1).isNull());

    // Empty bytes decode successfully, as a list with no users.
    ASSERT_TRUE(UserToImportSerializer::fromByteArray(QByteArray(), &decoded));
    EXPECT_TRUE(decoded.isEmpty());

    ArgList longer = bodyOfUser(userToImport(QStringLiteral("bob")));
    // One trailing Bool after the seven user fields does not stop a single user from decoding.
    longer.appendBool(true);
    UserToImport user;
    EXPECT_TRUE(UserToImportSerializer::fromByteArray(longer.toByteArray(), &user));
    EXPECT_EQ(user.userName(), QStringLiteral("bob"));
    EXPECT_EQ(criticalCount(), 0);
}

// The coders log nothing; the import request reports the failure.
TEST_F(ImportAndVideoCodersTest, importListThatIsNotAListOfUsersIsRefused)
{
    ArgList shortBody = bodyOfUser(userToImport(QStringLiteral("bob")));
    // Dropping the last of the seven fields leaves the six that the "entry of six fields" case
    // wraps in a list after a valid user.
    shortBody.removeLast();
    ArgList shortEntry;
    shortEntry.appendByteArray(
        UserToImportSerializer::toByteArray(userToImport(QStringLiteral("a"))));
    shortEntry.appendByteArray(shortBody.toByteArray());
    ArgList foreignEntry;
    foreignEntry.appendByteArray(
        UserToImportSerializer::toByteArray(userToImport(QStringLiteral("a"))));
    // An Int64 after a valid user makes the list's second entry something other than a ByteArray.
    foreignEntry.appendInt64(5);

    struct Case
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"no ArgList", QByteArray("\xee\x01", 2)},
        {"entry of six fields", shortEntry.toByteArray()},
        {"entry that is no ByteArray", foreignEntry.toByteArray()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The list starts with one record, so the size check shows that a refused decode leaves
        // the output untouched.
        QList<UserToImport> decoded {UserToImport()};
        EXPECT_FALSE(UserToImportSerializer::fromByteArray(testCase.bytes, &decoded));
        EXPECT_EQ(decoded.size(), 1);
    }
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(ImportAndVideoCodersTest, unknownStatusOfAnImportedUserIsSuspended)
{
    ArgList args;
    args.appendString(QStringLiteral("eve"));
    args.appendString(QStringLiteral("pw"));
    // 9 is not a status the test expects to be known. The user still decodes, with the status
    // Suspended.
    args.appendInt8(9);
    args.appendBool(false);
    args.appendByteArray(QByteArray());
    args.appendInt64Vector({});
    args.appendInt64Vector({});
    UserToImport user;
    ASSERT_TRUE(UserToImportSerializer::fromByteArray(args.toByteArray(), &user));
    EXPECT_EQ(user.status(), UserStatus::Suspended);
}

// The head of a frame body has three entries, the last of them the layer count. Each appendLayer
// call adds three more entries: size, number and bytes.
ArgList frameHead(qint32 layerCount)
{
    ArgList args;
    args.appendInt32(17);
    args.appendBool(true);
    args.appendInt32(layerCount);
    return args;
}

void appendLayer(ArgList &args, int number)
{
    args.appendSize(QSize(number * 10, number * 5));
    args.appendInt32(number);
    args.appendByteArray(QByteArray(number, 'v'));
}

TEST_F(ImportAndVideoCodersTest, videoFrameKeepsItsLayersInOrder)
{
    const SvcVideoFrame frame(5, true,
                              {SvcVideoFrameLayer(QSize(1, 2), 3, "a"),
                               SvcVideoFrameLayer(QSize(4, 5), 6, "bb"),
                               SvcVideoFrameLayer(QSize(7, 8), 9, "ccc")},
                              QSize(640, 480));
    const QByteArray bytes = SvcVideoFrameSerializer::toByteArray(frame);
    ArgList args;
    ASSERT_TRUE(ArgList::fromByteArray(bytes, &args));
    // 3 head entries, plus 3 entries for each of the 3 layers, plus 1 original size, gives 13.
    EXPECT_EQ(args.count(), 13);
    SvcVideoFrame decoded;
    ASSERT_TRUE(SvcVideoFrameSerializer::fromByteArray(bytes, &decoded));
    EXPECT_EQ(decoded.toString(), frame.toString());
    EXPECT_EQ(SvcVideoFrameSerializer::toByteArray(decoded), bytes);

    // A null frame encodes to empty bytes, and empty bytes decode back to a null frame.
    EXPECT_EQ(SvcVideoFrameSerializer::toByteArray(SvcVideoFrame()), QByteArray());
    ASSERT_TRUE(SvcVideoFrameSerializer::fromByteArray(QByteArray(), &decoded));
    EXPECT_TRUE(decoded.isNull());
}

TEST_F(ImportAndVideoCodersTest, videoFrameLayerCountIsCheckedAgainstTheEntriesPresent)
{
    // The count claims 1000 layers, but only two layers and a Size follow, so decoding fails and
    // the output is left null.
    ArgList overstated = frameHead(1000);
    appendLayer(overstated, 1);
    appendLayer(overstated, 2);
    overstated.appendSize(QSize(8, 8));
    SvcVideoFrame decoded;
    EXPECT_FALSE(SvcVideoFrameSerializer::fromByteArray(overstated.toByteArray(), &decoded));
    EXPECT_TRUE(decoded.isNull());

    // With a count of -1, no layers are read, and the next entry is taken as the original size,
    // 8×8.
    ArgList negative = frameHead(-1);
    negative.appendSize(QSize(8, 8));
    ASSERT_TRUE(SvcVideoFrameSerializer::fromByteArray(negative.toByteArray(), &decoded));
    EXPECT_TRUE(decoded.layers().isEmpty());
    EXPECT_EQ(decoded.originalSize(), QSize(8, 8));
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
