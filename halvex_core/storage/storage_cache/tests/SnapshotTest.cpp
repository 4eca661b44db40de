/*
 * Tests how the cached stack saves its state as a StorageCache local data item when it closes and
 * restores it when it opens. After a restart the derived answers must match and need no SQL, and a
 * change made through the plain stack must be noticed. The stored row must have an exact layout,
 * and every kind of broken row must be logged, deleted and leave the caches empty. SetUp opens
 * each test on a fresh database with the cache. Tests that write rows behind the cache close it,
 * reopen the path with the plain stack, close again and then reopen the cached stack;
 * snapshotBytes and emptyPayload rebuild the expected rows byte for byte.
 */
#include "StackFixture.h"

#include "charts/IssueFilter.h"
#include "serialization/ArgList.h"

#include <QCryptographicHash>

using namespace persistent_data_entities;

namespace {

// Expected row layout: one ArgList holding the int16 version, the payload bytes and the digest
// bytes, in that order.
QByteArray snapshotBytes(qint16 version, const QByteArray &payload, const QByteArray &digest)
{
    ArgList args;
    args.appendInt16(version);
    args.appendByteArray(payload);
    args.appendByteArray(digest);
    return args.toByteArray();
}

QByteArray sha1(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// What empty caches write: three empty entries.
QByteArray emptyPayload()
{
    ArgList args;
    for (int i = 0; i < 3; ++i)
        args.appendByteArray({});
    return args.toByteArray();
}

class SnapshotTest : public StackFixture
{
protected:
    void SetUp() override
    {
        StackFixture::SetUp();
        // Every test starts with the cached stack, so tests that need the plain stack must close
        // first.
        open(StackKind::Cached);
    }

    // Users 1, 2, 3; rooms 10 and 20 with 1 in both and 2 in 10; in room 10
    // a discussion under message 1 and a message user 2 has read.
    void fillConversation()
    {
        for (qint64 id = 1; id <= 3; ++id)
            users()->insertUser(records::user(id, QStringLiteral("user%1").arg(id)));
        for (qint64 id : {10, 20})
            rooms()->insertRoom(records::room(id));
        // User 3 gets no membership, yet still has an unread summary asked for in derivedAnswers.
        for (const auto &[userId, roomId] : QList<QPair<qint64, qint64>> {{1, 10}, {1, 20}, {2, 10}})
            members()->insertUserToRoomRelation(records::relation(userId, roomId));
        messages()->insertTextMessage(records::message(1, 1, 10));
        // Message 2 replies to message 1 and has been read by user 2.
        messages()->insertTextMessage(records::message(2, 2, 10, 1, {2}));
        messages()->insertTextMessage(records::message(3, 1, 20));
        // Message 4 also replies to message 1 but has no readers, so it differs from message 2 in
        // the unread summaries.
        messages()->insertTextMessage(records::message(4, 2, 10, 1));
        // Commits the writes before anything is read or the stack is closed.
        endTurn();
    }

    // The answers the snapshot carries.
    QStringList derivedAnswers()
    {
        QStringList answers;
        for (qint64 userId : {1, 2, 3})
            answers.append(records::text(messages()->unreadTextMessagesSummaryByUserId(userId)));
        for (qint64 roomId : {10, 20}) {
            answers.append(records::text(messages()->discussionChartByRoomId(roomId)));
            // Both page sizes are asked for each room, so each checksum is compared on its own.
            for (int pageSize : {1, 3})
                answers.append(records::text(messages()->textMessageSummaryChecksum(roomId, pageSize)));
        }
        return answers;
    }

    LocalDataItemList snapshotRows()
    {
        return items()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    }

    QStringList criticalTexts()
    {
        QStringList texts;
        for (const auto &line : logs().linesOfType(QtCriticalMsg))
            texts.append(line.text);
        return texts;
    }
};

TEST_F(SnapshotTest, FirstReadsAfterARestartIssueNoSqlAndGiveTheSameAnswers)
{
    fillConversation();
    const QStringList before = derivedAnswers();
    // Ends the turn the answers were read in before restart closes the stack.
    endTurn();

    // open attaches and clears the trace only after the stack is built, so statements run while
    // loading the snapshot are not counted.
    restart();
    const QStringList after = derivedAnswers();

    EXPECT_EQ(after, before);
    // An empty trace means every answer came from the restored caches without touching the
    // database.
    EXPECT_EQ(m_trace.statements(), QStringList());
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SnapshotTest, ADatabaseChangedBehindTheSnapshotsBackIsReadAnew)
{
    fillConversation();
    const QStringList before = derivedAnswers();
    close();

    // Another program, or a server without the cache, adds a message.
    m_stack = openStack(StackKind::Plain, databasePath());
    // The plain stack writes message 5 without updating the snapshot, so the saved state no longer
    // matches the database.
    messages()->insertTextMessage(records::message(5, 2, 10));
    close();
    open(StackKind::Cached);
    const QStringList after = derivedAnswers();

    EXPECT_NE(after, before);
    // SELECTs ran, so the cache read the database again instead of answering from the snapshot.
    EXPECT_FALSE(m_trace.selects().isEmpty());
    close();
    m_stack = openStack(StackKind::Plain, databasePath());
    // The plain stack gives the same answers, so the answers the cache read anew are the
    // database's own.
    EXPECT_EQ(derivedAnswers(), after);
}

TEST_F(SnapshotTest, TheStoredRowIsTheVersionThePayloadAndItsDigest)
{
    // Saving twice in a row must still leave exactly one row.
    cache()->saveSnapshot();
    cache()->saveSnapshot();

    const LocalDataItemList rows = snapshotRows();
    ASSERT_EQ(rows.size(), 1);
    const QByteArray payload = emptyPayload();
    EXPECT_EQ(rows.first().data(), snapshotBytes(1, payload, sha1(payload)));
    // The row is 33 bytes longer than the payload, and the 20-byte SHA-1 digest is part of that
    // overhead.
    EXPECT_EQ(rows.first().data().size(), payload.size() + 33);
    EXPECT_TRUE(rows.first().data().startsWith(QByteArray::fromHex("04010018")));
    // The second save replaced the first one.
    EXPECT_EQ(rows.first().localDataItemId(), items()->nextLocalDataItemId() - 1);
}

TEST_F(SnapshotTest, OfSeveralRowsTheLastIsReadAndAllAreDeleted)
{
    close();
    m_stack = openStack(StackKind::Plain, databasePath());
    const QByteArray payload = emptyPayload();
    // Row 5 holds bytes that are not a snapshot and row 9 a valid empty one. Opening must read the
    // later row without logging a critical message, then delete both rows.
    items()->insertLocalDataItem(LocalDataItem(5, LocalDataItemDataType::StorageCache, "broken"));
    items()->insertLocalDataItem(LocalDataItem(
        9, LocalDataItemDataType::StorageCache, snapshotBytes(1, payload, sha1(payload))));
    close();

    open(StackKind::Cached);

    EXPECT_EQ(criticalCount(), 0);
    EXPECT_TRUE(snapshotRows().isEmpty());
}

// label names the test instance, and firstCritical is the expected start of the first critical log
// line.
struct BrokenSnapshot
{
    const char *label;
    QByteArray bytes;
    QString firstCritical;
};

class BrokenSnapshotTest : public SnapshotTest, public ::testing::WithParamInterface<BrokenSnapshot>
{
};

TEST_P(BrokenSnapshotTest, IsLoggedDroppedAndLeavesTheCachesEmpty)
{
    close();
    m_stack = openStack(StackKind::Plain, databasePath());
    // The broken bytes go into a fresh row id, written through the plain stack.
    items()->insertLocalDataItem(
        LocalDataItem(items()->nextLocalDataItemId(), LocalDataItemDataType::StorageCache,
                      GetParam().bytes));
    close();

    open(StackKind::Cached);

    const QStringList criticals = criticalTexts();
    // Every broken row logs exactly two critical lines: the specific reason first, then the
    // general failure line.
    ASSERT_EQ(criticals.size(), 2) << criticals.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(criticals.at(0).startsWith(GetParam().firstCritical)) << criticals.at(0).toStdString();
    EXPECT_EQ(criticals.at(1), QStringLiteral("Can't deserialize StorageCacheImpl, app start may slow down"));
    EXPECT_TRUE(snapshotRows().isEmpty());
    // Zero sizes in the message cache's text show that nothing was restored from the broken row.
    EXPECT_TRUE(cache()->toString().contains(
        QStringLiteral("m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0")));
}

QByteArray withOnePayloadByteChanged()
{
    ArgList payload;
    payload.appendByteArray({});
    payload.appendByteArray({});
    payload.appendByteArray({});
    QByteArray changed = payload.toByteArray();
    // Changes one payload byte but keeps the digest of the unchanged payload, so only the checksum
    // check can catch it.
    changed[1] = 1;
    return snapshotBytes(1, changed, sha1(payload.toByteArray()));
}

QByteArray withTwoPayloadEntries()
{
    ArgList payload;
    payload.appendByteArray({});
    payload.appendByteArray({});
    // The digest matches, but the payload holds only two entries, so reading the third fails at
    // index 2.
    return snapshotBytes(1, payload.toByteArray(), sha1(payload.toByteArray()));
}

// Each value becomes its own test instance, named by its label through the lambda at the end.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, BrokenSnapshotTest,
    ::testing::Values(
        BrokenSnapshot {"version2", snapshotBytes(2, emptyPayload(), sha1(emptyPayload())),
                        QStringLiteral("Wrong serialization version: 2")},
        BrokenSnapshot {"payloadChanged", withOnePayloadByteChanged(),
                        QStringLiteral("Checksum mismatch")},
        BrokenSnapshot {"noVersion", QByteArray::fromHex("1800000000"),
                        QStringLiteral("\"Cannot read qint16 by index 0\"")},
        BrokenSnapshot {"noArgList", QByteArray("not an arglist"),
                        QStringLiteral("\"Cannot create ArgList from QByteArray\"")},
        BrokenSnapshot {"payloadCutShort", withTwoPayloadEntries(),
                        QStringLiteral("\"Cannot read QByteArray by index 2\"")}),
    [](const auto &info) { return std::string(info.param.label); });

// Pins the order and wording of every cache inside StorageCacheImpl's text; BrokenSnapshotTest
// also matches part of this text.
TEST_F(SnapshotTest, TextNamesEveryCacheInOrder)
{
    EXPECT_EQ(
        cache()->toString(),
        QStringLiteral(
            "StorageCacheImpl[UserCache[0], UserPictureCache[0], RoomCache[], "
            "UserToRoomRelationCache[m_byUserIdAndRoomIdCache.size()=0, "
            "m_userIdsByMutualRoomsCache.size()=0, m_byUserIdCache.size()=0, m_byRoomIdCache.size()=0], "
            "TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
            "m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0, "
            "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=0, "
            "m_issueChartCache.size()=0], "
            "AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, "
            "m_textMessageIdToAttachmentIdsMap.size()=0], m_attachmentIdToLastModifiedCache.size()=0, "
            "m_attachmentSummaryChecksumCache.size()=0], AttachmentUploadTaskCache[0], "
            "AttachmentDownloadTaskCache[0], LocalDataItemCache[Empty], "
            "ServerPropertyCache[m_hash.size()=0]]"));
}

} // namespace
