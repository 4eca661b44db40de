#include "AttachmentFileFixture.h"

#include "attachment_file_storage/AttachmentLeftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using attachment_file_storage::AttachmentLeftovers;
using persistent_data_entities::Attachment;
using persistent_data_entities::AttachmentState;

// A kill, or a turn whose writes were rolled back, after an upload's file
// was placed but before its row was committed leaves a file at the path of
// an id that the id counter hands out again.
class AttachmentLeftoversTest : public AttachmentFileFixture
{
protected:
    void leave(const QString &path, const QByteArray &content)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString orphanPathOf(const QString &path)
    {
        return AttachmentLeftovers::folderFor(attachmentsDirPath()) + QLatin1Char('/')
            + QDir(attachmentsDirPath()).relativeFilePath(path);
    }
};

// The new attachment's path is cleared of the leftover and its thumbnail,
// which are kept aside, and its own file then takes the path.
TEST_F(AttachmentLeftoversTest, ANewAttachmentsPathIsClearedOfALeftoverBeforeItsFileComes)
{
    const QString path = files()->attachmentFilePathName(2);
    leave(path, "left by a kill");
    leave(path + QStringLiteral("_thumb.png"), "its thumbnail");

    m_engine->attachmentEngine()->createAttachment(
        Attachment(2, 1, 10, AttachmentState::Initial, QStringLiteral("new"), 3, {}, {}, 1, 1));

    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("_thumb.png")));
    EXPECT_EQ(contentOf(orphanPathOf(path)), "left by a kill");
    EXPECT_EQ(contentOf(orphanPathOf(path) + QStringLiteral("_thumb.png")), "its thumbnail");
    const QString sourcePath = tempPath() + QStringLiteral("/upload");
    leave(sourcePath, "new");
    EXPECT_TRUE(files()->copyAttachmentFile(2, QSharedPointer<QFile>::create(sourcePath)));
    EXPECT_EQ(fileContent(2), "new");
    EXPECT_EQ(logs().countStartingWith(
                  QtWarningMsg, QStringLiteral("A file no attachment owned was at the path of the "
                                               "new attachment 2")),
              2);
}

// At start every file below the attachments folder that is no attachment's
// file or thumbnail is moved aside, under its own path, a name taken there
// by an earlier start getting a number; one line counts them.
TEST_F(AttachmentLeftoversTest, AtStartTheFilesNoAttachmentOwnsAreMovedAsideAndCounted)
{
    const QString owned = files()->attachmentFilePathName(1);
    const QString leftover = files()->attachmentFilePathName(7);
    const QString stray = attachmentsDirPath() + QStringLiteral("/notes.txt");
    leave(owned, "owned");
    leave(owned + QStringLiteral("_thumb.png"), "owned thumbnail");
    leave(leftover, "left by a kill");
    leave(stray, "stray");
    leave(orphanPathOf(leftover), "moved aside by an earlier start");

    EXPECT_EQ(AttachmentLeftovers::moveAsideUnowned(attachmentsDirPath(),
                                                    m_storage->attachmentDao()->allAttachmentIds()),
              2);

    EXPECT_EQ(contentOf(owned), "owned");
    EXPECT_EQ(contentOf(owned + QStringLiteral("_thumb.png")), "owned thumbnail");
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_EQ(contentOf(orphanPathOf(leftover)), "moved aside by an earlier start");
    EXPECT_EQ(contentOf(orphanPathOf(leftover) + QStringLiteral(".1")), "left by a kill");
    EXPECT_EQ(contentOf(orphanPathOf(stray)), "stray");
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("Moved 2 file(s) of the "
                                                                    "attachments folder")),
              1);

    EXPECT_EQ(AttachmentLeftovers::moveAsideUnowned(attachmentsDirPath(),
                                                    m_storage->attachmentDao()->allAttachmentIds()),
              0);
    EXPECT_EQ(logs().countStartingWith(QtWarningMsg, QStringLiteral("Moved ")), 1);
}

} // namespace
