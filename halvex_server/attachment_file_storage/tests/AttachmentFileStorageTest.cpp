#include "AttachmentFileFixture.h"

#include "attachment_file_storage_impl/AttachmentFile.h"
#include "attachment_file_storage_impl/AttachmentUploadProgressEventSender.h"

#include "engine/RoomEngine.h"

#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"
#include "test_support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using namespace persistent_data_entities;
using attachment_file_storage::AttachmentFileStorage;

using AttachmentFileStorageTest = AttachmentFileFixture;

TEST_F(AttachmentFileStorageTest, FilesAreNamedAfterTheHashOfTheirIdUnderTheFolder)
{
    const QString path = files()->attachmentFilePathName(1);
    EXPECT_EQ(path,
              attachmentsDirPath() + QStringLiteral("/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe"));
    EXPECT_EQ(attachment_file_storage::attachmentFilePathNameFor(1, QStringLiteral("/x")),
              QStringLiteral("/x/3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe"));
    ASSERT_TRUE(files()->writeAttachmentThumbnail(1, QByteArrayLiteral("png")));
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("_thumb.png")).isFile());
    QByteArray thumbnail;
    EXPECT_TRUE(files()->readAttachmentThumbnail(1, &thumbnail));
    EXPECT_EQ(thumbnail, QByteArrayLiteral("png"));
    EXPECT_FALSE(files()->readAttachmentThumbnail(2, &thumbnail));
}

TEST_F(AttachmentFileStorageTest, OneStorageAndOneProgressSenderPerServer)
{
    AttachmentFileStorage *storage = files();
    EXPECT_EQ(files(), storage);
    EXPECT_EQ(storage->parent(), m_server.get());
    EXPECT_EQ(storage->objectName(),
              QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl"));
    auto *sender = attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance(
        m_server.get());
    EXPECT_EQ(sender->objectName(),
              QStringLiteral("attachment_file_storage_impl::AttachmentUploadProgressEventSender"));
    EXPECT_EQ(
        attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance(m_server.get()),
        sender);
}

struct Chunk
{
    qint64 offset;
    QByteArray data;
    AppendAttachmentChunkError::Value expected;
};

struct AppendCase
{
    const char *name;
    QList<Chunk> chunks;
    QByteArray fileAfter;
};

class AppendTest : public AttachmentFileFixture, public ::testing::WithParamInterface<AppendCase>
{
};

// Attachment 1 is 10 bytes long; none of these chunks completes it.
TEST_P(AppendTest, ChunksLandOnlyAtTheEndOfTheFileAndWithinItsSize)
{
    for (const Chunk &chunk : GetParam().chunks)
        EXPECT_EQ(files()->appendAttachmentFileChunk(1, chunk.offset, chunk.data, 10).value(),
                  chunk.expected)
            << chunk.offset;
    EXPECT_EQ(fileContent(1), GetParam().fileAfter);
}

using E = AppendAttachmentChunkError;

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendTest,
    ::testing::Values(AppendCase {"InOrder", {{0, "012", E::Ok}, {3, "3456", E::Ok}}, "0123456"},
                      AppendCase {"OutOfOrder",
                                  {{0, "012", E::Ok},
                                   {5, "56", E::WrongChunkOffsetError},
                                   {1, "12", E::WrongChunkOffsetError},
                                   {3, "34", E::Ok}},
                                  "01234"},
                      AppendCase {"NegativeOffset", {{-1, "0", E::WrongChunkOffsetError}}, ""},
                      AppendCase {"BeyondTheSize",
                                  {{0, "0123", E::Ok}, {4, "456789ab", E::ChunkDataTooLongError}},
                                  "0123"},
                      AppendCase {"EmptyAtTheEnd", {{0, "01", E::Ok}, {2, "", E::Ok}}, "01"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AttachmentFileStorageTest, TheLastChunkStartsTheCheckWhichEndsReadyForDownload)
{
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, content, 10), E::Ok);
    EXPECT_EQ(state(1), AttachmentState::ChecksumVerificationOnServerSideInProgress);
    EXPECT_EQ(m_server->sent.value(0), QStringLiteral("10:1:10"));
    ASSERT_TRUE(test_support::waitUntil(
        [this] { return state(1) == AttachmentState::ReadyForDownloadFromServerToClient; }));
    // The hashing reports its own progress to the room.
    EXPECT_EQ(m_server->sent.last(), QStringLiteral("10:1:10"));
    EXPECT_GE(m_server->sent.size(), 2);
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(AttachmentFileStorageTest, AFileThatDiffersFromItsChecksumEndsMismatchedAndStays)
{
    storeAttachment(2, 4, QByteArray(20, '\0'));
    storeAttachment(3, 4, QByteArray());
    for (qint64 id : {2, 3})
        EXPECT_EQ(files()->appendAttachmentFileChunk(id, 0, "abcd", 4), E::Ok);
    ASSERT_TRUE(test_support::waitUntil([this] {
        return state(2) == AttachmentState::ChecksumVerificationOnServerSideMismatch
            && state(3) == AttachmentState::ChecksumVerificationOnServerSideMismatch;
    }));
    EXPECT_EQ(fileContent(2), QByteArrayLiteral("abcd"));
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("ChecksumVerificationOnServerSideMismatch : file2 : ")),
              1);
}

TEST_F(AttachmentFileStorageTest, ProgressIsSentAtMostOnceIn500MsAndAlwaysForTheLastChunk)
{
    ManualClock clock;
    storeAttachment(2, 20, QByteArray());
    for (qint64 offset = 0; offset < 20; ++offset) {
        files()->appendAttachmentFileChunk(2, offset, "x", 20);
        clock.advance(100);
    }
    EXPECT_EQ(m_server->sent.mid(0, 4), (QStringList {"10:2:1", "10:2:8", "10:2:15", "10:2:20"}));
}

TEST_F(AttachmentFileStorageTest, AnIdleFileIsClosedAndTheNextChunkGoesOnAtItsSize)
{
    ManualClock clock;
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, "012", 10), E::Ok);
    clock.advance(attachment_file_storage_impl::AttachmentFile::idleMillis + 100);
    GreenTimerContext::instance()->onTick();
    runDeferredDeletes();
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, QStringLiteral("AttachmentFile-s count: 0")), 1);
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 3, "34", 10), E::Ok);
    EXPECT_EQ(fileContent(1), QByteArrayLiteral("01234"));
}

// The reserve is 5 % of the volume, at most 1 GiB; a chunk that would eat
// into it is refused without a byte written, and the upload goes on from the
// same offset once there is room.
TEST_F(AttachmentFileStorageTest, ChunksStopAtTheDiskReserveAndGoOnWhenThereIsRoom)
{
    using attachment_file_storage::AttachmentDiskSpace;
    constexpr qint64 gib = qint64(1) << 30;
    EXPECT_EQ(AttachmentDiskSpace::reserveFor(10 * gib), gib / 2);
    EXPECT_EQ(AttachmentDiskSpace::reserveFor(100 * gib), gib);

    qint64 available = gib + 6;
    AttachmentDiskSpace::setVolumeReader([&available](const QString &) {
        return AttachmentDiskSpace::Volume {available, 100 * gib};
    });
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, content.left(6), 10), E::Ok);
    available = gib + 3;
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 6, content.mid(6), 10), E::FileWriteError);
    EXPECT_EQ(fileContent(1), content.left(6));
    EXPECT_EQ(state(1), AttachmentState::UploadFromClientToServerInProgress);
    available = gib + 4;
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 6, content.mid(6), 10), E::Ok);
    EXPECT_EQ(fileContent(1), content);
}

TEST_F(AttachmentFileStorageTest, AnUploadGoesOnAfterARestartFromTheSizeOnDisk)
{
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, content.left(6), 10), E::Ok);
    restartServer();
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, content, 10), E::WrongChunkOffsetError);
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 6, content.mid(6), 10), E::Ok);
    ASSERT_TRUE(test_support::waitUntil(
        [this] { return state(1) == AttachmentState::ReadyForDownloadFromServerToClient; }));
    EXPECT_EQ(fileContent(1), content);
}

// A pooled file held open used to survive the deletion or replacement of
// its file: later chunks went to the unlinked file and were lost, and reads
// served the old bytes.
TEST_F(AttachmentFileStorageTest, AFileDeletedWhileOpenStartsAfreshAtTheNextChunk)
{
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, "012", 10), E::Ok);
    EXPECT_TRUE(files()->deleteAttachmentFile(1));
    EXPECT_FALSE(QFileInfo::exists(attachmentsDirPath()));
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, "abc", 10), E::Ok);
    EXPECT_EQ(fileContent(1), QByteArrayLiteral("abc"));
}

TEST_F(AttachmentFileStorageTest, AFileReplacedWhileOpenIsReadAnew)
{
    ASSERT_TRUE(files()->writeAttachmentFile(1, "old"));
    QByteArray bytes;
    ASSERT_TRUE(files()->readAttachmentFileChunk(1, 0, 10, &bytes));
    EXPECT_EQ(bytes, QByteArrayLiteral("old"));
    ASSERT_TRUE(files()->writeAttachmentFile(1, "newer"));
    ASSERT_TRUE(files()->readAttachmentFileChunk(1, 1, 3, &bytes));
    EXPECT_EQ(bytes, QByteArrayLiteral("ewe"));
}

TEST_F(AttachmentFileStorageTest, ReadsRefuseNegativeArgumentsAndAreBounded)
{
    const QByteArray big(AttachmentFileStorage::maxReadChunkSize + 10, 'b');
    ASSERT_TRUE(files()->writeAttachmentFile(1, big));
    QByteArray bytes("untouched");
    EXPECT_FALSE(files()->readAttachmentFileChunk(1, 0, -1, &bytes));
    EXPECT_FALSE(files()->readAttachmentFileChunk(1, -1, 5, &bytes));
    EXPECT_EQ(bytes, QByteArrayLiteral("untouched"));
    ASSERT_TRUE(files()->readAttachmentFileChunk(1, 0, INT_MAX, &bytes));
    EXPECT_EQ(bytes.size(), AttachmentFileStorage::maxReadChunkSize);
    ASSERT_TRUE(files()->readAttachmentFileChunk(1, big.size() - 4, 100, &bytes));
    EXPECT_EQ(bytes, QByteArrayLiteral("bbbb"));
    EXPECT_FALSE(files()->readAttachmentFileChunk(2, 0, 10, &bytes));
}

// Reads name any id a peer likes: one without a file used to stay pooled,
// with its timer, for the idle time.
TEST_F(AttachmentFileStorageTest, ReadsOfIdsWithoutAFilePoolNothing)
{
    QByteArray bytes;
    for (qint64 attachmentId = 2; attachmentId <= 4; ++attachmentId)
        EXPECT_FALSE(files()->readAttachmentFileChunk(attachmentId, 0, 10, &bytes));
    EXPECT_EQ(logs().countStartingWith(QtDebugMsg, QStringLiteral("AttachmentFile-s count: 0")), 3);
}

TEST_F(AttachmentFileStorageTest, DeletionRemovesTheFoldersItLeavesEmptyButKeepsThumbnails)
{
    EXPECT_TRUE(files()->deleteAttachmentFile(1));
    ASSERT_TRUE(files()->writeAttachmentFile(1, "a"));
    ASSERT_TRUE(files()->writeAttachmentFile(2, "b"));
    ASSERT_TRUE(files()->writeAttachmentThumbnail(2, "png"));
    EXPECT_TRUE(files()->deleteAttachmentFile(1));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(files()->attachmentFilePathName(1)).path()));
    EXPECT_TRUE(files()->deleteAttachmentFile(2));
    EXPECT_TRUE(
        QFileInfo::exists(files()->attachmentFilePathName(2) + QStringLiteral("_thumb.png")));
    EXPECT_TRUE(QFileInfo::exists(attachmentsDirPath()));
}

// A file goes once the deletion of its row is committed; a deletion whose
// writes are rolled back keeps its row, and so its file.
TEST_F(AttachmentFileStorageTest, FilesOfDeletedAttachmentsAndRoomsGoOnceTheDeletionIsCommitted)
{
    storeAttachment(2, 1, {});
    ASSERT_TRUE(files()->writeAttachmentFile(1, "a"));
    ASSERT_TRUE(files()->writeAttachmentFile(2, "b"));
    m_engine->attachmentEngine()->deleteAttachment(1);
    EXPECT_TRUE(QFileInfo::exists(files()->attachmentFilePathName(1)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(files()->attachmentFilePathName(1)));
    EXPECT_TRUE(QFileInfo::exists(files()->attachmentFilePathName(2)));

    m_engine->roomEngine()->deleteRoom(10);
    // As after a COMMIT that failed.
    emit m_engine->writesRolledBack(storage::StorageFailureCause::DiskError);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(files()->attachmentFilePathName(2)));
}

TEST_F(AttachmentFileStorageTest, CopiesNeedANonEmptySourceAndNoFileYet)
{
    const QString sourcePath = tempPath() + QStringLiteral("/source");
    auto source = QSharedPointer<QFile>::create(sourcePath);
    EXPECT_FALSE(files()->copyAttachmentFile(1, source));
    EXPECT_FALSE(files()->copyAttachmentFile(1, {}));
    EXPECT_FALSE(QFileInfo::exists(attachmentsDirPath()));
    ASSERT_TRUE(source->open(QIODevice::WriteOnly));
    source->write("copied");
    source->close();
    EXPECT_TRUE(files()->copyAttachmentFile(1, source));
    EXPECT_EQ(fileContent(1), QByteArrayLiteral("copied"));
    EXPECT_FALSE(files()->copyAttachmentFile(1, source));
}

TEST_F(AttachmentFileStorageTest, ARelativeFolderFailsEveryWrite)
{
    m_server = std::make_unique<TestAttachmentFileServer>(QStringLiteral("relative/attachments"),
                                                          m_engine.get());
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 0, "a", 10), E::FileWriteError);
    EXPECT_FALSE(files()->writeAttachmentFile(1, "a"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
}

} // namespace
