/*
 * Tests the upload and download task engines over a real storage. The upload engine keeps one task
 * per stored attachment and emits created, updated and deleted events. It logs critical lines for
 * a duplicate task, a missing attachment or a missing task. The download engine deletes tasks by a
 * list of ids, and it sweeps away completed tasks whose local file no longer matches the
 * attachment, both on demand and from the engine's hourly timer. SetUp stores message 1 in room 10
 * and attachments 5 to 7, each 4 bytes long, and the sweep cases compare file sizes against that
 * length.
 */
#include "ConversationEngineFixture.h"

#include "engine/AttachmentDownloadTaskEngine.h"
#include "engine/AttachmentUploadTaskEngine.h"
#include "engine_impl/AttachmentDownloadTaskEngineImpl.h"

#include "misc/FileUtil.h"
#include "prime/GreenTimerContext.h"
#include "prime/ManualClock.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

using namespace persistent_data_entities;

class AttachmentTransferTaskEngineTest : public ConversationEngineFixture
{
protected:
    void SetUp() override
    {
        ConversationEngineFixture::SetUp();
        storeMessage(1, 1, 10);
        // The file size of 4 lets a downloaded file holding "abcd" count as matching the
        // attachment.
        for (qint64 id : {5, 6, 7})
            storeAttachment(id, 1, 10, 4);
    }

    engine::AttachmentUploadTaskEngine *uploads() { return m_engine->attachmentUploadTaskEngine(); }
    engine::AttachmentDownloadTaskEngine *downloads()
    {
        return m_engine->attachmentDownloadTaskEngine();
    }

    // Builds a task whose local path is "/local/<id>", Active unless another state is given.
    static AttachmentUploadTask uploadTask(qint64 attachmentId,
                                           AttachmentUploadTaskState state
                                           = AttachmentUploadTaskState::Active)
    {
        return AttachmentUploadTask(attachmentId, QStringLiteral("/local/%1").arg(attachmentId),
                                    state);
    }

    // The ids are sorted so that comparisons do not depend on the order in which the engine lists
    // the tasks.
    QList<qint64> downloadTaskIds()
    {
        QList<qint64> ids;
        for (const AttachmentDownloadTask &task : downloads()->allAttachmentDownloadTasks())
            ids.append(task.attachmentId());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

// The first create for 5 succeeds and emits Created. The second create for 5 is refused as already
// created, and the create for 99 is refused because attachment 99 is missing. Updating 5 to Paused
// emits Updated, while updating 6, which has no task, logs the first "task not found" line. The
// first delete of 5 emits Deleted, and the second delete logs the second "task not found" line,
// which gives the count of 2.
TEST_F(AttachmentTransferTaskEngineTest, OneTaskPerStoredAttachmentWithItsEvents)
{
    uploads()->createAttachmentUploadTask(uploadTask(5));
    uploads()->createAttachmentUploadTask(uploadTask(5, AttachmentUploadTaskState::Paused));
    uploads()->createAttachmentUploadTask(uploadTask(99));
    uploads()->updateAttachmentUploadTask(uploadTask(5, AttachmentUploadTaskState::Paused));
    uploads()->updateAttachmentUploadTask(uploadTask(6));
    EXPECT_EQ(uploads()->findAttachmentUploadTaskByAttachmentId(5).state(),
              AttachmentUploadTaskState::Paused);
    uploads()->deleteAttachmentUploadTask(5);
    uploads()->deleteAttachmentUploadTask(5);
    EXPECT_EQ(m_shortEvents,
              (QStringList {"AttachmentUploadTaskCreated", "AttachmentUploadTaskUpdated",
                            "AttachmentUploadTaskDeleted"}));
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("AttachmentUploadTask is already created for this attachment:")),
              1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Attachment not found by attachmentId= 99")),
              1);
    EXPECT_EQ(criticalCountStartingWith(
                  QStringLiteral("AttachmentUploadTask not found by attachmentId= ")),
              2);
}

// From the list {7, 99, 5, 5}, tasks 7 and 5 are deleted once each. The id 99 has no task and the
// repeated 5 finds nothing more to delete. Neither of these logs a critical line, so there are
// exactly two events and task 6 is left.
TEST_F(AttachmentTransferTaskEngineTest, DeletionByIdsTakesExactlyTheTasksThatExist)
{
    for (qint64 id : {5, 6, 7})
        storeDownloadTask(id, QStringLiteral("/local/%1").arg(id));
    downloads()->deleteAttachmentDownloadTasksByAttachmentIds({7, 99, 5, 5});
    EXPECT_EQ(downloadTaskIds(), QList<qint64> {6});
    EXPECT_EQ(m_shortEvents,
              (QStringList {"AttachmentDownloadTaskDeleted", "AttachmentDownloadTaskDeleted"}));
    EXPECT_EQ(criticalCount(), 0);
}

// Attachments 5 to 7 are 4 bytes long.
struct StaleTaskCase
{
    const char *name;
    AttachmentDownloadTaskState state;
    QByteArray fileContent; // null: no file
    // When set, the attachment row is removed from under its task before the sweep runs.
    bool isAttachmentDeleted;
    // Whether the sweep is expected to remove the task.
    bool isStale;
};

class StaleDownloadTaskTest : public AttachmentTransferTaskEngineTest,
                              public ::testing::WithParamInterface<StaleTaskCase>
{
};

// Writes the file only when the case has content, stores a download task for attachment 5 that
// points at the file in the case's state, and optionally deletes the attachment row. It then
// sweeps and checks whether the task is still there. A missing attachment also yields exactly one
// critical "not found" line.
TEST_P(StaleDownloadTaskTest, OnlyCompletedTasksWhoseFileIsNotTheAttachmentsGo)
{
    const StaleTaskCase &c = GetParam();
    const QString path = tempPath() + QStringLiteral("/download");
    if (!c.fileContent.isNull()) {
        ASSERT_TRUE(FileUtil::writeAll(path, c.fileContent));
    }
    storeDownloadTask(5, path, c.state);
    if (c.isAttachmentDeleted) {
        // As an older server could leave it: the task outlived its attachment.
        QCoreApplication::processEvents();
        // Looks up the storage's existing connection by the name it is registered under, the
        // database file path. The false argument tells Qt not to open the connection.
        QSqlQuery query(QSqlDatabase::database(m_storage->databaseFilePathName(), false));
        // With foreign keys off, the attachment row goes while the task row that refers to it
        // stays.
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA foreign_keys = OFF")));
        ASSERT_TRUE(query.exec(QStringLiteral("DELETE FROM ATTACHMENT WHERE ATTACHMENT_ID = 5")));
    }
    downloads()->deleteStaleAttachmentDownloadTasks();
    EXPECT_EQ(downloadTaskIds().isEmpty(), c.isStale);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Attachment not found by attachmentId=5.")),
              c.isAttachmentDeleted ? 1 : 0);
}

// Only completed tasks are checked. A missing file, 3 bytes against the attachment's 4, or a
// deleted attachment makes the task stale, while exactly "abcd" keeps it. Active and paused tasks
// stay even with no file or with 6 bytes.
INSTANTIATE_TEST_SUITE_P(
    Rules, StaleDownloadTaskTest,
    ::testing::Values(
        StaleTaskCase {
            "CompletedWithoutFile", AttachmentDownloadTaskState::Completed, {}, false, true},
        StaleTaskCase {"CompletedWithTheAttachmentsSize", AttachmentDownloadTaskState::Completed,
                       "abcd", false, false},
        StaleTaskCase {"CompletedWithAnotherSize", AttachmentDownloadTaskState::Completed, "abc",
                       false, true},
        StaleTaskCase {"CompletedOfADeletedAttachment", AttachmentDownloadTaskState::Completed,
                       "abcd", true, true},
        StaleTaskCase {"ActiveWithoutFile", AttachmentDownloadTaskState::Active, {}, false, false},
        StaleTaskCase {"PausedWithAnotherSize", AttachmentDownloadTaskState::Paused, "abcdef",
                       false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Advancing the clock by the interval minus 100 and ticking leaves task 5 in place. A further 200
// brings the clock to the interval plus 100, past the first sweep, and task 5 is gone. Task 6 is
// then added and one more full interval passes, to twice the interval plus 100. It goes too, which
// shows that the sweep repeats.
TEST_F(AttachmentTransferTaskEngineTest, StaleTasksAreSweptEveryHour)
{
    ManualClock clock;
    // A fresh engine, so that its hourly timer starts on the manual clock.
    delete m_engine;
    // The new storage is handed to Engine::create, so the fresh engine and the tasks stored below
    // share it.
    m_storage = new storage_impl::StorageImpl(tempPath() + QStringLiteral("/engine.db"), nullptr);
    m_engine = engine::Engine::create(m_storage, nullptr);
    storeDownloadTask(5, tempPath() + QStringLiteral("/missing"));
    // Timers are driven by hand: each call lets the shared timer context act on the manual clock.
    const auto tick = [] {
        GreenTimerContext::instance()->onTick();
    };
    clock.advance(engine_impl::AttachmentDownloadTaskEngineImpl::staleTaskSweepIntervalMillis
                  - 100);
    tick();
    EXPECT_EQ(downloadTaskIds(), QList<qint64> {5});
    clock.advance(200);
    tick();
    EXPECT_TRUE(downloadTaskIds().isEmpty());
    storeDownloadTask(6, tempPath() + QStringLiteral("/missing"));
    clock.advance(engine_impl::AttachmentDownloadTaskEngineImpl::staleTaskSweepIntervalMillis);
    tick();
    EXPECT_TRUE(downloadTaskIds().isEmpty());
}

} // namespace
