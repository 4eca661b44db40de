/*
 * Runs the same tests against the attachment upload and download task DAOs. UploadTasks and
 * DownloadTasks give both DAOs the same static calls for insert, update, remove, find and all.
 * Each also gives the table name, the prefix of its exception locations and what a raw stored
 * state 3 reads as. The typed fixture supplies three attachments for tasks to refer to, and each
 * TYPED_TEST reaches the DAO only through TypeParam.
 */
#include "ConversationFixture.h"

#include "storage/AttachmentDao.h"
#include "storage/AttachmentDownloadTaskDao.h"
#include "storage/AttachmentUploadTaskDao.h"
#include "storage/StorageException.h"

using namespace persistent_data_entities;
using storage::StorageException;

namespace {

// The two task tables behind one set of names, so that each case runs on both.
struct UploadTasks
{
    using Task = AttachmentUploadTask;
    using State = AttachmentUploadTaskState;
    // The prefix that StorageException::where() carries for this DAO. A test appends
    // insertAttachment to it, and the name of the DAO's insert method continues from there.
    static constexpr const char *where = "storage_impl::AttachmentUploadTaskDaoImpl::";
    // The table name used by the raw SQL in the tests.
    static constexpr const char *table = "ATTACHMENT_UPLOAD_TASK";
    // What a stored 3 reads as, and the critical lines that costs.
    static constexpr State::Value stateThree = State::Active;
    static constexpr int stateThreeLogLines = 1;

    // Each helper works through the Storage passed in, so the structs hold no state.
    static storage::AttachmentUploadTaskDao *dao(storage::Storage *storage)
    {
        return storage->attachmentUploadTaskDao();
    }
    static void insert(storage::Storage *s, const Task &task)
    {
        dao(s)->insertAttachmentUploadTask(task);
    }
    static void update(storage::Storage *s, const Task &task)
    {
        dao(s)->updateAttachmentUploadTask(task);
    }
    static void remove(storage::Storage *s, qint64 id)
    {
        dao(s)->deleteAttachmentUploadTaskByAttachmentId(id);
    }
    static Task find(storage::Storage *s, qint64 id)
    {
        return dao(s)->findAttachmentUploadTaskByAttachmentId(id);
    }
    static QList<Task> all(storage::Storage *s) { return dao(s)->selectAllAttachmentUploadTasks(); }
};

struct DownloadTasks
{
    using Task = AttachmentDownloadTask;
    using State = AttachmentDownloadTaskState;
    static constexpr const char *where = "storage_impl::AttachmentDownloadTaskDaoImpl::";
    static constexpr const char *table = "ATTACHMENT_DOWNLOAD_TASK";
    // For download tasks a stored 3 reads as Completed and logs no critical line.
    static constexpr State::Value stateThree = State::Completed;
    static constexpr int stateThreeLogLines = 0;

    static storage::AttachmentDownloadTaskDao *dao(storage::Storage *storage)
    {
        return storage->attachmentDownloadTaskDao();
    }
    static void insert(storage::Storage *s, const Task &task)
    {
        dao(s)->insertAttachmentDownloadTask(task);
    }
    static void update(storage::Storage *s, const Task &task)
    {
        dao(s)->updateAttachmentDownloadTask(task);
    }
    static void remove(storage::Storage *s, qint64 id)
    {
        dao(s)->deleteAttachmentDownloadTaskByAttachmentId(id);
    }
    static Task find(storage::Storage *s, qint64 id)
    {
        return dao(s)->findAttachmentDownloadTaskByAttachmentId(id);
    }
    static QList<Task> all(storage::Storage *s)
    {
        return dao(s)->selectAllAttachmentDownloadTasks();
    }
};

// Attachments 1 to 3 on message 1.
template<typename Tasks> class AttachmentTransferTaskDaoTest : public ConversationFixture
{
protected:
    using Task = typename Tasks::Task;
    using State = typename Tasks::State;

    // Tasks refer to attachments, so ids 1 to 3 are created first, on message 1 in room 10 of the
    // conversation.
    void SetUp() override
    {
        ConversationFixture::SetUp();
        for (qint64 id = 1; id <= 3; ++id)
            m_storage->attachmentDao()->insertAttachment(
                Attachment(id, 1, 10, AttachmentState::Initial, QStringLiteral("f"), 1,
                           QByteArray(), AttachmentProperties(), 1, 1));
    }

    storage::Storage *storage() { return m_storage.get(); }

    // Tasks are compared through toString, so every field counts.
    static QString fields(const Task &task) { return task.toString(); }
    static Task task(qint64 id, const QString &path, typename State::Value state)
    {
        return Task(id, path, state);
    }
};

using Kinds = ::testing::Types<UploadTasks, DownloadTasks>;
// Each TYPED_TEST runs once with UploadTasks and once with DownloadTasks.
TYPED_TEST_SUITE(AttachmentTransferTaskDaoTest, Kinds);

TYPED_TEST(AttachmentTransferTaskDaoTest, WritesAndReadsByAttachment)
{
    using State = typename TypeParam::State;
    auto *s = this->storage();
    // The fixture's attachments come with no tasks.
    EXPECT_TRUE(TypeParam::all(s).isEmpty());

    // A non-ASCII path, to test the text round trip.
    TypeParam::insert(s, this->task(1, "/tmp/one ü.bin", State::Active));
    TypeParam::insert(s, this->task(2, "/tmp/two.bin", State::Paused));
    EXPECT_EQ(this->fields(TypeParam::find(s, 2)),
              this->fields(this->task(2, "/tmp/two.bin", State::Paused)));

    TypeParam::update(s, this->task(1, "/moved/one.bin", State::Paused));
    // Updating an attachment that has no task creates none.
    TypeParam::update(s, this->task(3, "/nowhere", State::Paused));
    EXPECT_EQ(this->fields(TypeParam::find(s, 1)),
              this->fields(this->task(1, "/moved/one.bin", State::Paused)));
    EXPECT_TRUE(TypeParam::find(s, 3).isNull());

    TypeParam::remove(s, 2);
    const auto remaining = TypeParam::all(s);
    ASSERT_EQ(remaining.size(), 1);
    EXPECT_EQ(remaining.at(0).attachmentId(), 1);

    // A missing task is a null object with id 0, an empty path and the Active state.
    const auto missing = TypeParam::find(s, 2);
    EXPECT_TRUE(missing.isNull());
    EXPECT_EQ(missing.attachmentId(), 0);
    EXPECT_TRUE(missing.filePathName().isEmpty());
    EXPECT_EQ(missing.state(), State::Active);
}

TYPED_TEST(AttachmentTransferTaskDaoTest, NullPathIsStoredAsNull)
{
    TypeParam::insert(this->storage(), this->task(1, QString(), TypeParam::State::Paused));

    // A null QString path is stored as SQL NULL, not as an empty string, and reads back as an
    // empty path.
    EXPECT_EQ(
        this->column0(QStringLiteral("SELECT typeof(FILE_PATH_NAME) FROM ") + TypeParam::table),
        QStringList({"null"}));
    EXPECT_TRUE(TypeParam::find(this->storage(), 1).filePathName().isEmpty());
}

TYPED_TEST(AttachmentTransferTaskDaoTest, StoredStateThree)
{
    TypeParam::insert(this->storage(), this->task(1, "p", TypeParam::State::Paused));
    // Writes the raw state into every row, past the DAO. Clearing the logs afterwards leaves only
    // the read to be counted.
    this->sql(QStringLiteral("UPDATE ") + TypeParam::table + QStringLiteral(" SET STATE = 3"));
    this->logs().clear();

    EXPECT_EQ(TypeParam::find(this->storage(), 1).state(), TypeParam::stateThree);
    EXPECT_EQ(this->criticalCount(), TypeParam::stateThreeLogLines);
}

TYPED_TEST(AttachmentTransferTaskDaoTest, OneTaskPerExistingAttachment)
{
    using State = typename TypeParam::State;
    auto *s = this->storage();
    TypeParam::insert(s, this->task(1, "p", State::Active));

    // Attachment 1 already has a task and 99 has no attachment, so both inserts must fail.
    for (qint64 attachmentId : {1, 99}) {
        try {
            TypeParam::insert(s, this->task(attachmentId, "q", State::Active));
            ADD_FAILURE() << "no exception for " << attachmentId;
        } catch (const StorageException &exception) {
            // The failure must come from the DAO's insert method.
            EXPECT_TRUE(exception.where().startsWith(QLatin1String(TypeParam::where)
                                                     + QLatin1String("insertAttachment")))
                << exception.where().toStdString();
        }
    }
    // A task keeps its attachment.
    EXPECT_THROW(s->attachmentDao()->deleteAttachmentByAttachmentId(1), StorageException);
    // Removing the task first lets the attachment delete go through.
    TypeParam::remove(s, 1);
    s->attachmentDao()->deleteAttachmentByAttachmentId(1);
    EXPECT_TRUE(s->attachmentDao()->findAttachmentByAttachmentId(1).isNull());
}

} // namespace
