/*
 * Tests FileUtil's whole-file read and write and FileTreeWalker's traversal on real files under
 * the fixture's temporary directory, and checks the critical messages each failure leaves in the
 * captured log. makeFile creates the inputs. walk pulls entries with next() until one comes back
 * with an empty path, and turns each entry into a path relative to tempPath() so tests can compare
 * short names such as "root/sub/b". Log counts add up within a test, so later checks expect
 * running totals.
 */
#include "misc/FileTreeWalker.h"
#include "misc/FileUtil.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"

#include <QDir>
#include <QFile>

namespace {

class FileHelpersTest : public test_support::LogCapturingTest
{
protected:
    // Joins with '/', which Qt's file classes accept on every platform.
    QString path(const QString &relative) { return tempPath() + QLatin1Char('/') + relative; }

    // The default content "x" makes each helper-made file non-empty unless a test passes other
    // content.
    void makeFile(const QString &relative, const QByteArray &content = "x")
    {
        QFile file(path(relative));
        // ASSERT_TRUE inside a void helper returns only from the helper, so the test body keeps
        // running after a failed open.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QStringList walk(const QStringList &roots)
    {
        QStringList relativePaths;
        FileTreeWalker walker(roots);
        // An entry with an empty filePath is the walker's end marker, and it is never added to the
        // list.
        for (QFileInfo entry = walker.next(); !entry.filePath().isEmpty(); entry = walker.next())
            relativePaths.append(QDir(tempPath()).relativeFilePath(entry.filePath()));
        return relativePaths;
    }
};

TEST_F(FileHelpersTest, ReadAllReadsWholeFilesAndReportsMissingOnes)
{
    // The multiplier 7 fills the buffer with a pattern rather than one repeated byte, so a read
    // that drops or reorders data fails the comparison, not only one that gets the size wrong.
    QByteArray big(100'000, Qt::Uninitialized);
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    makeFile("big", big);
    makeFile("empty", {});

    // out starts as "old" so the checks show readAll replaces the buffer rather than appending to
    // it.
    QByteArray out = "old";
    ASSERT_TRUE(FileUtil::readAll(path("big"), &out));
    EXPECT_EQ(out, big);
    ASSERT_TRUE(FileUtil::readAll(path("empty"), &out));
    EXPECT_TRUE(out.isEmpty());

    out = "old";
    // A failed read leaves the output buffer untouched, and the log's last line names the missing
    // path.
    EXPECT_FALSE(FileUtil::readAll(path("missing"), &out));
    EXPECT_EQ(out, QByteArray("old"));
    EXPECT_EQ(logs().lines().last().text,
              QStringLiteral("File does not exist: \"%1\" .").arg(path("missing")));
    // The temp directory exists but cannot be opened as a file, which gives the separate "Cannot
    // open file:" message.
    EXPECT_FALSE(FileUtil::readAll(tempPath(), &out));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Cannot open file:")), 1);
}

TEST_F(FileHelpersTest, WriteAllReplacesOrLeavesTheOldFile)
{
    ASSERT_TRUE(FileUtil::writeAll(path("f"), "first"));
    ASSERT_TRUE(FileUtil::writeAll(path("f"), "second"));
    ASSERT_TRUE(FileUtil::writeAll(path("e"), {}));
    QByteArray out;
    ASSERT_TRUE(FileUtil::readAll(path("f"), &out));
    EXPECT_EQ(out, QByteArray("second"));
    EXPECT_EQ(QFileInfo(path("e")).size(), 0);

    // Parent directories are not created, so this write fails and logs once.
    EXPECT_FALSE(FileUtil::writeAll(path("no/such/dir/f"), "x"));
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Cannot write file:")), 1);

    // Something that is not a file stays as it was.
    ASSERT_TRUE(QDir(tempPath()).mkpath("folder/inner"));
    // Writing over a directory fails and leaves its contents in place, which brings the running
    // count to 2.
    EXPECT_FALSE(FileUtil::writeAll(path("folder"), "x"));
    EXPECT_TRUE(QFileInfo(path("folder/inner")).isDir());
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("Cannot write file:")), 2);
}

TEST_F(FileHelpersTest, WalkerGoesDepthFirstAndSkipsMissingRoots)
{
    ASSERT_TRUE(QDir(tempPath()).mkpath("root/sub"));
    makeFile("root/a");
    makeFile("root/sub/b");

    // The missing first root adds no entry. The existing root is listed first, before its own
    // children.
    const QStringList visited = walk({path("missing"), path("root")});
    ASSERT_EQ(visited.size(), 4);
    EXPECT_EQ(visited.first(), QStringLiteral("root"));
    // Only sub's position is pinned, because the order of root/a relative to root/sub is not
    // fixed. b must directly follow sub, its only child, which shows the walk is depth-first.
    const qsizetype sub = visited.indexOf(QStringLiteral("root/sub"));
    ASSERT_GT(sub, 0);
    EXPECT_EQ(visited.value(sub + 1), QStringLiteral("root/sub/b"));
    EXPECT_TRUE(visited.contains(QStringLiteral("root/a")));
}

TEST_F(FileHelpersTest, WalkerEndsOnALinkCycle)
{
    ASSERT_TRUE(QDir(tempPath()).mkpath("root/sub"));
    makeFile("root/sub/f");
    // The link root/sub/up points back at root and forms a cycle.
    ASSERT_TRUE(QFile::link(path("root"), path("root/sub/up")));

    const QStringList visited = walk({path("root")});
    // The four entries are root, root/sub, root/sub/f and root/sub/up. The link is reported once
    // and its target is not walked again.
    EXPECT_EQ(visited.size(), 4) << visited.join(", ").toStdString();
    EXPECT_TRUE(visited.contains(QStringLiteral("root/sub/up")));

    FileTreeWalker walker({path("root")});
    // Drains the walker so that reset is tested from the exhausted state.
    while (!walker.next().filePath().isEmpty()) { }
    walker.reset();
    EXPECT_EQ(walker.next().filePath(), path("root")) << "reset starts again";
}

} // namespace
