/*
 * Checks AttachmentDao against the shared conversation. SetUp adds four attachments on top of the
 * fixture's users, rooms and messages. Each test then reads, changes or deletes them through the
 * DAO and checks the result through the DAO or through raw SQL on the ATTACHMENT table. The cases
 * cover round trips of text and blob columns, the scope of updates and deletes, the reading of an
 * unknown stored state, selection order, last-modified maps with page checksums, foreign keys and
 * the persisted id counter.
 */
#include "ConversationFixture.h"

#include "storage/AttachmentDao.h"
#include "storage/StorageException.h"

#include <functional>

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

using IdList = QList<qint64>;

// Last modification is 5 after creation, so attachment 1, created at 100, shows as 105 in the
// last-modified maps. The checksum is the 20-byte SHA-1 of the id's digits, the size is 1000 times
// the id, and the name holds non-ASCII characters to test text round trips.
Attachment sampleAttachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId,
                            qint64 createdUtcMillis)
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    return Attachment(
        attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
        QStringLiteral("Bericht %1 – Übersicht.pdf").arg(attachmentId), 1000 * attachmentId,
        QCryptographicHash::hash(QByteArray::number(attachmentId), QCryptographicHash::Sha1),
        properties, createdUtcMillis, createdUtcMillis + 5);
}

// Attachments 1 and 4 on message 1 (user 1, room 10), 2 on message 2 (user 2,
// room 10) and 3 on message 7 (user 1, room 20).
class AttachmentDaoTest : public ConversationFixture
{
protected:
    void SetUp() override
    {
        ConversationFixture::SetUp();
        // Attachments go in after ConversationFixture::SetUp because they refer to its messages
        // and rooms.
        for (const Attachment &attachment : attachments())
            dao()->insertAttachment(attachment);
    }

    storage::AttachmentDao *dao() { return m_storage->attachmentDao(); }

    static QList<Attachment> attachments()
    {
        return {sampleAttachment(1, 1, 10, 100), sampleAttachment(2, 2, 10, 200),
                sampleAttachment(3, 7, 20, 300), sampleAttachment(4, 1, 10, 400)};
    }

    static IdList idsOf(const AttachmentSet &set) { return set.attachmentIds().list(); }

    // Asks for exactly the four ids that SetUp inserts, so the result lists those that survived
    // the test.
    IdList allIds() { return idsOf(dao()->selectAttachmentsByAttachmentIds({1, 2, 3, 4})); }
};

TEST_F(AttachmentDaoTest, RowsComeBackAsWrittenWithTextAndBlobColumns)
{
    for (const Attachment &attachment : attachments())
        EXPECT_EQ(dao()->findAttachmentByAttachmentId(attachment.attachmentId()).toString(),
                  attachment.toString());
    EXPECT_EQ(dao()->findAttachmentByAttachmentId(1).fileChecksum(),
              attachments().at(0).fileChecksum());
    // An unknown id gives a null attachment, not an exception.
    EXPECT_TRUE(dao()->findAttachmentByAttachmentId(99).isNull());
    // The name is stored as text and the checksum as a 20-byte blob.
    EXPECT_EQ(column0("SELECT typeof(FILE_NAME) || ' ' || typeof(FILE_CHECKSUM) || ' ' || "
                      "length(FILE_CHECKSUM) FROM ATTACHMENT WHERE ATTACHMENT_ID = 1"),
              QStringList({"text blob 20"}));

    // An empty name and an empty checksum must be stored as SQL NULL and still read back equal.
    const Attachment bare(5, 8, 20, AttachmentState::Initial, QString(), 0, QByteArray(),
                          AttachmentProperties(), 1, 2);
    dao()->insertAttachment(bare);
    EXPECT_EQ(column0("SELECT typeof(FILE_NAME) || ' ' || typeof(FILE_CHECKSUM) FROM ATTACHMENT "
                      "WHERE ATTACHMENT_ID = 5"),
              QStringList({"null null"}));
    EXPECT_EQ(dao()->findAttachmentByAttachmentId(5).toString(), bare.toString());
}

TEST_F(AttachmentDaoTest, UpdateRewritesEveryColumnButTheId)
{
    const Attachment changed(2, 8, 20, AttachmentState::UploadFromClientToServerFailed,
                             QStringLiteral("renamed.txt"), 7, QByteArray(20, '\x01'),
                             AttachmentProperties(), 11, 12);
    dao()->updateAttachment(changed);
    // Updating an id that has no row changes nothing and raises no error, so the count below stays
    // at 4.
    dao()->updateAttachment(sampleAttachment(99, 1, 10, 1));

    // The new message 8 and room 20 show that the reference columns are rewritten too.
    EXPECT_EQ(dao()->findAttachmentByAttachmentId(2).toString(), changed.toString());
    EXPECT_EQ(dao()->findAttachmentByAttachmentId(1).toString(), attachments().at(0).toString());
    EXPECT_EQ(dao()->attachmentCount(), 4);
}

TEST_F(AttachmentDaoTest, UnknownStoredStateReadsAsInitial)
{
    // Writes a raw state past the DAO. The logs are cleared afterwards so that only the read is
    // counted.
    sql("UPDATE ATTACHMENT SET ATTACHMENT_STATE = 2 WHERE ATTACHMENT_ID = 3");
    logs().clear();

    EXPECT_EQ(dao()->findAttachmentByAttachmentId(3).attachmentState(), AttachmentState::Initial);
    // Falling back to Initial logs exactly one critical line.
    EXPECT_EQ(criticalCount(), 1);
}

TEST_F(AttachmentDaoTest, SelectionsGiveEachAttachmentOnceAscending)
{
    EXPECT_EQ(idsOf(dao()->selectAttachmentsByTextMessageId(1)), IdList({1, 4}));
    EXPECT_TRUE(dao()->selectAttachmentsByTextMessageId(3).isEmpty());
    // Duplicates come back once, unknown ids drop out, and the order is ascending whatever the
    // input order.
    EXPECT_EQ(idsOf(dao()->selectAttachmentsByAttachmentIds({4, 3, 4, 99})), IdList({3, 4}));
    EXPECT_TRUE(dao()->selectAttachmentsByAttachmentIds({}).isEmpty());
    // User 1 wrote messages 1 and 7, which carry attachments 1 and 4, and 3.
    EXPECT_EQ(dao()->attachmentIdsByUserId(1).list(), IdList({1, 3, 4}));
    EXPECT_EQ(dao()->attachmentIdsByUserId(2).list(), IdList({2}));
    EXPECT_TRUE(dao()->attachmentIdsByUserId(3).isEmpty());
}

TEST_F(AttachmentDaoTest, LastModifiedMapsAndSummaryChecksum)
{
    const auto entries = [](const EntityIdToLastModifiedMap &map) {
        return map.entityIdToLastModifiedUtcMillis;
    };
    // Room 10 holds attachments 1, 2 and 4, each at its creation time plus 5; attachment 3 is in
    // room 20.
    EXPECT_EQ(entries(dao()->attachmentIdToLastModifiedMap(10)),
              (QMap<qint64, qint64> {{1, 105}, {2, 205}, {4, 405}}));
    // The range includes both ends, so 2 to 4 keeps 2 and 4.
    EXPECT_EQ(entries(dao()->attachmentIdToLastModifiedMap(10, EntityIdRange(2, 4))),
              (QMap<qint64, qint64> {{2, 205}, {4, 405}}));
    // A range whose start is above its end gives nothing.
    EXPECT_TRUE(entries(dao()->attachmentIdToLastModifiedMap(10, EntityIdRange(4, 2))).isEmpty());

    // With page size 2, the room's three entries in id order split into the pages (1,105),(2,205)
    // and (4,405). The summary is the SHA-1 over the page checksums joined in order.
    EXPECT_EQ(
        dao()->attachmentSummaryChecksum(10, 2),
        QCryptographicHash::hash(pageChecksum({{1, 105}, {2, 205}}) + pageChecksum({{4, 405}}),
                                 QCryptographicHash::Sha1));
    const QByteArray ofNothing = QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha1);
    // Room 30 has no attachments, so the summary is the SHA-1 of no bytes for every page size,
    // including zero and negative sizes.
    for (int pageSize : {-1, 0, 1, 10})
        EXPECT_EQ(dao()->attachmentSummaryChecksum(30, pageSize), ofNothing) << pageSize;
}

struct AttachmentDeleteCase
{
    const char *label;
    // Runs the delete under test on the fixture's DAO.
    std::function<void(storage::AttachmentDao *)> remove;
    // The ids expected to remain, in ascending order.
    IdList remaining;
};

class AttachmentDeleteTest : public AttachmentDaoTest,
                             public ::testing::WithParamInterface<AttachmentDeleteCase>
{
};

TEST_P(AttachmentDeleteTest, RemovesItsRowsOnly)
{
    // Each case starts from a fresh fixture holding all four attachments.
    GetParam().remove(dao());
    EXPECT_EQ(allIds(), GetParam().remaining);
    EXPECT_EQ(dao()->attachmentCount(), GetParam().remaining.size());
}

// One case per delete call, and the label names the test instance. Deleting room 10 leaves 3,
// deleting message 1 leaves 2 and 3, deleting user 1 leaves only 2, and an unknown user changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttachmentDeleteTest,
    ::testing::Values(
        AttachmentDeleteCase {
            "byId", [](auto dao) { dao->deleteAttachmentByAttachmentId(2); }, {1, 3, 4}},
        AttachmentDeleteCase {"byRoom", [](auto dao) { dao->deleteAttachmentsByRoomId(10); }, {3}},
        AttachmentDeleteCase {
            "byMessage", [](auto dao) { dao->deleteAttachmentsByTextMessageId(1); }, {2, 3}},
        // Every room the user wrote in.
        AttachmentDeleteCase {"byUser", [](auto dao) { dao->deleteAttachmentsByUserId(1); }, {2}},
        AttachmentDeleteCase {
            "unknownUser", [](auto dao) { dao->deleteAttachmentsByUserId(3); }, {1, 2, 3, 4}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(AttachmentDaoTest, ReferencesAreEnforced)
{
    // A duplicate attachment id, the unknown message 99 and the unknown room 99 each throw.
    EXPECT_THROW(dao()->insertAttachment(sampleAttachment(1, 1, 10, 1)), StorageException);
    EXPECT_THROW(dao()->insertAttachment(sampleAttachment(5, 99, 10, 1)), StorageException);
    EXPECT_THROW(dao()->insertAttachment(sampleAttachment(5, 1, 99, 1)), StorageException);
    try {
        // Message 1 still has attachments 1 and 4, so deleting it must fail on the foreign key.
        messages()->deleteTextMessageByTextMessageId(1);
        FAIL() << "no exception";
    } catch (const StorageException &exception) {
        // where() names the DAO method that ran the failing statement.
        EXPECT_TRUE(exception.where().startsWith(
            "storage_impl::TextMessageDaoImpl::deleteTextMessageByTextMessageId:"))
            << exception.where().toStdString();
        EXPECT_TRUE(exception.what().contains("FOREIGN KEY constraint failed"));
    }
    // None of the failed statements added or removed a row.
    EXPECT_EQ(dao()->attachmentCount(), 4);
}

TEST_F(AttachmentDaoTest, IdsCountOnFromOneAcrossRestarts)
{
    // The inserts in SetUp use explicit ids and do not move the counter, so the first id is 1.
    // After a reopen the counter continues at 2.
    EXPECT_EQ(dao()->nextAttachmentId(), 1);
    reopen();
    EXPECT_EQ(dao()->nextAttachmentId(), 2);
    // Counted apart from the messages' ids.
    EXPECT_EQ(messages()->nextTextMessageId(), 1);
}

} // namespace
