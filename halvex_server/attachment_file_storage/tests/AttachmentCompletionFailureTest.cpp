#include "AttachmentFileFixture.h"

#include "storage/StorageException.h"

#include "test_support/WaitUntil.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using persistent_data_entities::AttachmentState;

using AttachmentCompletionFailureTest = AttachmentFileFixture;

// The last chunk's mark of the attachment as complete is refused: the
// chunk is taken back, so the upload stays resumable, and sending it again
// once the storage takes writes completes the upload.
TEST_F(AttachmentCompletionFailureTest, ARefusedCompletionTakesTheLastChunkBack)
{
    ASSERT_EQ(files()->appendAttachmentFileChunk(1, 0, content.left(4), 10),
              AppendAttachmentChunkError::Ok);
    QSqlQuery query(QSqlDatabase::database(m_engine->databaseFilePathName(), false));
    ASSERT_TRUE(query.exec(QStringLiteral(
        "CREATE TEMP TRIGGER REFUSE_COMPLETION BEFORE UPDATE ON ATTACHMENT BEGIN "
        "SELECT RAISE(ABORT, 'injected fault'); END")))
        << qPrintable(query.lastError().text());

    EXPECT_THROW(files()->appendAttachmentFileChunk(1, 4, content.mid(4), 10),
                 storage::StorageException);
    EXPECT_EQ(fileContent(1), content.left(4));
    EXPECT_EQ(state(1), AttachmentState::UploadFromClientToServerInProgress);

    ASSERT_TRUE(query.exec(QStringLiteral("DROP TRIGGER REFUSE_COMPLETION")));
    EXPECT_EQ(files()->appendAttachmentFileChunk(1, 4, content.mid(4), 10),
              AppendAttachmentChunkError::Ok);
    EXPECT_TRUE(test_support::waitUntil(
        [this] { return state(1) == AttachmentState::ReadyForDownloadFromServerToClient; }));
    EXPECT_EQ(fileContent(1), content);
}

} // namespace
