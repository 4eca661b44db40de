/*
 * Tests a file hasher that reads a byte range in slices on a worker thread shared through
 * TaskManager, then reports progress and ends with a digest or an error. WorkerPause queues a
 * blocking call onto that worker, so a test can hold it between slices and act there: move a
 * clock, change the file, start twice or destroy a calculator. hashFile gathers the outcome of one
 * run. Cases compare digests with sha1sum and check progress pacing, empty files, bad ranges and
 * paths, files changed mid-run, and short sysfs reads. Others check restart rules, the task list's
 * round-robin order and the error type.
 */
#include "file_hash_calculator/FileHashCalculator.h"
#include "file_hash_calculator/impl/SynchronizedTaskList.h"
#include "file_hash_calculator/impl/TaskManager.h"
#include "prime/ManualClock.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"
#include "test_support/QtPrinters.h"
#include "test_support/Sanitizers.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using qtaux_core_file_hash_calculator_impl::FileHashCalculatorTask;
using qtaux_core_file_hash_calculator_impl::SynchronizedTaskList;
using qtaux_core_file_hash_calculator_impl::TaskManager;
using test_support::LogCapturingTest;

// Sizes such as 3 * MiB + 1 end one byte past a whole number of MiB.
constexpr qint64 MiB = 1048576;

using test_support::waitUntil;

// Computes the expected digest with bash and sha1sum. tail -c +N starts at byte N counting from 1,
// hence start + 1. For example, start MiB-1 with length MiB+8 becomes tail -c +1048576 | head -c
// 1048584. A negative length hashes the whole file.
QByteArray sha1sumOf(const QString &path, qint64 start = 0, qint64 length = -1)
{
    QProcess process;
    const QString range = length < 0
            ? QString("cat '%1'").arg(path)
            : QString("tail -c +%1 '%2' | head -c %3").arg(start + 1).arg(path).arg(length);
    process.start("bash", {"-c", range + " | sha1sum"});
    EXPECT_TRUE(process.waitForFinished());
    // sha1sum prints 40 hex digits before the file name; they decode to the 20-byte digest.
    return QByteArray::fromHex(process.readAllStandardOutput().left(40));
}

// Holds the shared worker thread at one event of its queue until resumed, so
// a test can act between two slices of a run.
class WorkerPause
{
public:
    WorkerPause()
        : m_semaphores(std::make_shared<Semaphores>())
    {
        // The worker may still be inside acquire() when this object is gone.
        QMetaObject::invokeMethod(
                TaskManager::instance().worker(),
                [semaphores = m_semaphores] {
                    // Runs only after the worker has served everything queued before it. The
                    // worker then blocks until resume().
                    semaphores->paused.release();
                    semaphores->resume.acquire();
                },
                Qt::QueuedConnection);
    }
    // Resuming on destruction means a pause that goes out of scope never leaves the shared worker
    // blocked.
    ~WorkerPause() { resume(); }

    void waitUntilPaused() { m_semaphores->paused.acquire(); }

    void resume()
    {
        // m_resumed keeps resume() and the destructor from releasing twice.
        if (!m_resumed)
            m_semaphores->resume.release();
        m_resumed = true;
    }

private:
    struct Semaphores
    {
        QSemaphore paused;
        QSemaphore resume;
    };
    std::shared_ptr<Semaphores> m_semaphores;
    bool m_resumed = false;
};

struct RunOutcome
{
    FileHashCalculatorError error;
    QByteArray digest;
    // (done, total) pairs, in the order the progress signal delivered them.
    QList<QPair<qint64, qint64>> progress;
};

class FileHashCalculatorTest : public LogCapturingTest
{
protected:
    QString writeFile(const QString &name, const QByteArray &data)
    {
        // The same name gives the same path, and WriteOnly truncates, so a second call restores
        // the content.
        const QString path = QDir(tempPath()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(data), data.size());
        return path;
    }

    static QByteArray patterned(qint64 size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            data[i] = char((i * 131 + i / 4099) & 0xff);
        return data;
    }

    // Starts a calculator; the optional step runs on this thread right after
    // the worker has served the first slice and before it serves the next.
    static RunOutcome hashFile(const QString &path, qint64 start = 0, qint64 end = -1,
                   const std::function<void()> &betweenSlices = {})
    {
        // End -1 means up to the end of the file, as the cases below resolve it.
        FileHashCalculator calculator(QCryptographicHash::Sha1, path, start, end, nullptr);
        RunOutcome result;
        bool finished = false;
        QObject::connect(&calculator, &FileHashCalculator::progress,
                         [&](qint64 done, qint64 total) { result.progress.append({done, total}); });
        QObject::connect(&calculator, &FileHashCalculator::finished, [&] { finished = true; });
        if (!betweenSlices) {
            calculator.start();
        } else {
            // The worker holds before the first slice is queued, serves exactly
            // that slice, then holds again until the step is done.
            WorkerPause beforeFirstSlice;
            beforeFirstSlice.waitUntilPaused();
            calculator.start();
            WorkerPause afterFirstSlice;
            // Releasing the first hold lets the worker serve the slice and then stop at the second
            // hold. afterFirstSlice's destructor releases it when this block ends, after the step
            // has run.
            beforeFirstSlice.resume();
            afterFirstSlice.waitUntilPaused();
            betweenSlices();
        }
        EXPECT_TRUE(waitUntil([&] { return finished; }));
        result.error = calculator.error();
        result.digest = calculator.result();
        return result;
    }
};

TEST_F(FileHashCalculatorTest, DigestsAgreeWithSha1sum)
{
    // sha1sumOf starts bash, so this test is skipped under ThreadSanitizer.
    SKIP_UNDER_THREAD_SANITIZER(test_support::startsAProgram);
    const qint64 size = 3 * MiB + 1;
    const QString path = writeFile("big.bin", patterned(size));
    struct Case
    {
        qint64 start;
        qint64 end;
        QPair<qint64, qint64> lastProgress;
    };
    // The last report pairs the end position with the file size. For start MiB-1 and end 2*MiB+7
    // it is (2097159, 3145729). The start==end case hashes nothing and still reports (5, size).
    const QList<Case> cases = {
            {0, -1, {size, size}},
            {0, size, {size, size}},
            {MiB - 1, 2 * MiB + 7, {2 * MiB + 7, size}},
            {5, 5, {5, size}},
    };
    for (const Case &c : cases) {
        const RunOutcome result = hashFile(path, c.start, c.end);
        const qint64 end = c.end < 0 ? size : c.end;
        EXPECT_EQ(result.error, FileHashCalculatorError::NoError) << c.start << " " << c.end;
        EXPECT_EQ(result.digest, sha1sumOf(path, c.start, end - c.start)) << c.start;
        ASSERT_FALSE(result.progress.isEmpty());
        EXPECT_EQ(result.progress.last(), c.lastProgress);
    }
    EXPECT_EQ(criticalCount(), 0);
}

// Reports during a run count bytes of the range; the closing one carries the
// end position and the file size.
TEST_F(FileHashCalculatorTest, IntermediateProgressIsPacedAndCountsTheRange)
{
    const qint64 size = 4 * MiB + 1;
    const QString path = writeFile("paced.bin", patterned(size));
    ManualClock clock;
    // Start 1 in a file of 4 MiB + 1 leaves a range of exactly 4 MiB.
    FileHashCalculator calculator(QCryptographicHash::Sha1, path, 1, -1, nullptr);
    QList<QPair<qint64, qint64>> progress;
    bool finished = false;
    QObject::connect(&calculator, &FileHashCalculator::progress,
                     [&](qint64 done, qint64 total) { progress.append({done, total}); });
    QObject::connect(&calculator, &FileHashCalculator::finished, [&] { finished = true; });

    auto pause = std::make_unique<WorkerPause>();
    pause->waitUntilPaused();
    calculator.start();
    // Slice 1 at the start, slice 2 exactly 500 ms later (not yet due),
    // slice 3 one millisecond after that (due), slice 4 ends the run.
    for (const qint64 millisAfterSlice : {500, 1, 0}) {
        // Each round queues the next hold, releases the current one and waits until exactly one
        // slice has been served. Only then does it move the clock.
        auto next = std::make_unique<WorkerPause>();
        pause->resume();
        next->waitUntilPaused();
        clock.advance(millisAfterSlice);
        pause = std::move(next);
    }
    pause->resume();
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    EXPECT_EQ(calculator.error(), FileHashCalculatorError::NoError);
    // The only intermediate report is (3 MiB, 4 MiB), counted in range bytes, from the slice
    // served 501 ms after the first. The slice at exactly 500 ms reports nothing. The closing
    // report is (end position, file size).
    EXPECT_EQ(progress, (QList<QPair<qint64, qint64>>{{3 * MiB, 4 * MiB}, {size, size}}));
}

TEST_F(FileHashCalculatorTest, EmptyFileFinishesAtOnce)
{
    const RunOutcome result = hashFile(writeFile("empty.bin", {}));
    EXPECT_EQ(result.error, FileHashCalculatorError::NoError);
    EXPECT_EQ(result.digest, QCryptographicHash::hash({}, QCryptographicHash::Sha1));
    // A single closing report (0, 0), since end position and size are both zero.
    EXPECT_EQ(result.progress, (QList<QPair<qint64, qint64>>{{0, 0}}));
}

TEST_F(FileHashCalculatorTest, UnusableRangesAndPaths)
{
    const QString path = writeFile("ten.bin", "0123456789");
    struct Case
    {
        QString path;
        qint64 start;
        qint64 end;
        FileHashCalculatorError error;
        QString critical;
    };
    // A missing path and a directory fail without a critical log. Each range error logs one that
    // names the values, for example start 6 after end 5 in a 10-byte file.
    const QList<Case> cases = {
            {QDir(tempPath()).filePath("missing"), 0, -1, FileHashCalculatorError::NoSuchFileError,
             ""},
            {tempPath(), 0, -1, FileHashCalculatorError::NoSuchFileError, ""},
            {path, 11, -1, FileHashCalculatorError::RangeIsOutOfBoundsError,
             "Invalid m_startPos= 11 ; m_fileSize= 10"},
            {path, -1, -1, FileHashCalculatorError::RangeIsOutOfBoundsError, "Invalid m_startPos="},
            {path, 6, 5, FileHashCalculatorError::RangeIsOutOfBoundsError,
             "Invalid m_endPos= 5 ; m_startPos= 6 , m_fileSize= 10"},
            {path, 0, 11, FileHashCalculatorError::RangeIsOutOfBoundsError, "Invalid m_endPos="},
    };
    for (const Case &c : cases) {
        // Cleared per case, so critical counts cover only this run.
        logs().clear();
        const RunOutcome result = hashFile(c.path, c.start, c.end);
        EXPECT_EQ(result.error, c.error) << c.path.toStdString() << " " << c.start;
        EXPECT_TRUE(result.digest.isEmpty());
        EXPECT_EQ(criticalCount(), c.critical.isEmpty() ? 0 : 1) << c.start;
        if (!c.critical.isEmpty()) {
            EXPECT_EQ(criticalCountStartingWith(c.critical), 1) << c.critical.toStdString();
        }
    }
}

TEST_F(FileHashCalculatorTest, FileChangedBetweenSlicesEndsTheRun)
{
    const QByteArray data = patterned(3 * MiB);
    const QString path = writeFile("changing.bin", data);
    struct Case
    {
        const char *label;
        std::function<void()> change;
        FileHashCalculatorError error;
    };
    const QList<Case> cases = {
            {"deleted", [&] { QFile::remove(path); }, FileHashCalculatorError::FileDeletedDuringProcessingError},
            {"same size, new time",
             [&] {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                 // Same size with the modification time an hour back: the time alone must count as
                 // a change.
                 ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                              QFileDevice::FileModificationTime));
             },
             FileHashCalculatorError::FileModifiedDuringProcessingError},
            {"grown",
             [&] {
                 QFile file(path);
                 ASSERT_TRUE(file.open(QIODevice::Append));
                 file.write("x");
             },
             FileHashCalculatorError::FileModifiedDuringProcessingError},
    };
    for (const Case &c : cases) {
        // Each case starts from the original content, because earlier cases delete or alter the
        // file.
        writeFile("changing.bin", data);
        const RunOutcome result = hashFile(path, 0, -1, c.change);
        EXPECT_EQ(result.error, c.error) << c.label;
        EXPECT_TRUE(result.digest.isEmpty()) << c.label;
    }
}

// A sysfs file claims a page of bytes but delivers only its short text.
TEST_F(FileHashCalculatorTest, FileThatStopsDeliveringEndsWithReadError)
{
    const QString path = "/sys/kernel/mm/transparent_hugepage/enabled";
    // Runs only when the file exists and reports more than 100 bytes, more than reading it
    // returns.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() <= 100)
        GTEST_SKIP() << "no short sysfs file here";
    const RunOutcome result = hashFile(path);
    EXPECT_EQ(result.error, FileHashCalculatorError::FileReadError);
    EXPECT_EQ(criticalCountStartingWith("Cannot read file:"), 1);
}

TEST_F(FileHashCalculatorTest, RestartRulesAndInterruption)
{
    // The tasks of earlier tests are deleted later than their ends tell: Qt
    // puts a deferred delete back to the next pass of the worker's event
    // loop, behind a call queued right after it. A second call, queued once
    // the first was served, comes after them: their "Deleted" lines fall
    // before the count below.
    for (int pass = 0; pass < 2; ++pass) {
        WorkerPause earlier;
        earlier.waitUntilPaused();
    }
    logs().clear();
    const QByteArray content = patterned(2 * MiB);
    const QString path = writeFile("restart.bin", content);
    FileHashCalculator calculator(QCryptographicHash::Sha1, path, 0, -1, nullptr);
    int finishedCount = 0;
    QObject::connect(&calculator, &FileHashCalculator::finished, [&] { ++finishedCount; });
    {
        WorkerPause pause;
        pause.waitUntilPaused();
        calculator.start();
        // A second start while the worker is held is refused with one critical log, and
        // finishedCount still reaches only 1.
        calculator.start();
        EXPECT_EQ(criticalCountStartingWith("Already started;"), 1);
    }
    ASSERT_TRUE(waitUntil([&] { return finishedCount == 1; }));
    const QByteArray first = calculator.result();
    EXPECT_EQ(first, QCryptographicHash::hash(content, QCryptographicHash::Sha1));
    // A restart after a finished run is accepted and yields the same digest.
    calculator.start();
    ASSERT_TRUE(waitUntil([&] { return finishedCount == 2; }));
    EXPECT_EQ(calculator.result(), first);

    // Destroyed while its run is pending: the task ends at its next step.
    // The worker deletes the two finished tasks first, later than a call
    // queued to it after their end can tell.
    ASSERT_TRUE(waitUntil([&] { return logs().countStartingWith(QtDebugMsg, "Deleted") == 2; }));
    logs().clear();
    {
        WorkerPause pause;
        pause.waitUntilPaused();
        FileHashCalculator doomed(QCryptographicHash::Sha1, path, 0, -1, nullptr);
        // doomed is declared after pause, so it is destroyed first, while the worker is still
        // held. pause's destructor then releases the worker onto a task whose calculator is gone.
        doomed.start();
    }
    EXPECT_TRUE(waitUntil([&] { return logs().countStartingWith(QtDebugMsg, "Deleted") == 1; }));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(FileHashCalculatorTest, TaskListServesRoundRobin)
{
    // Only the pointer values are compared below.
    auto *a = reinterpret_cast<FileHashCalculatorTask *>(0x10);
    auto *b = reinterpret_cast<FileHashCalculatorTask *>(0x20);
    SynchronizedTaskList list;
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_TRUE(list.add(a));
    EXPECT_TRUE(list.add(b));
    // A duplicate add is refused and logged once.
    EXPECT_FALSE(list.add(a));
    EXPECT_EQ(criticalCountStartingWith("Already contains this task"), 1);
    EXPECT_EQ(list.next(), a);
    EXPECT_EQ(list.next(), b);
    // next() cycles through a, b, a.
    EXPECT_EQ(list.next(), a);
    list.remove(a);
    // The position is not adjusted: this call ends its chain.
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(list.next(), b);
    // takeAll returns what remains, which here is b only.
    EXPECT_EQ(list.takeAll(), QList<FileHashCalculatorTask *>({b}));
}

TEST_F(FileHashCalculatorTest, ErrorNamesAndOutOfRangeValues)
{
    EXPECT_EQ(FileHashCalculatorError::fromInt(3).name(), "FileModifiedDuringProcessingError");
    // 42 is outside the enum, so fromInt falls back to UnspecifiedError and logs it.
    EXPECT_EQ(FileHashCalculatorError::fromInt(42), FileHashCalculatorError::UnspecifiedError);
    EXPECT_EQ(criticalCountStartingWith("Unexpected intValue: 42"), 1);
    // A default-constructed value is also UnspecifiedError.
    EXPECT_EQ(FileHashCalculatorError().name(), "UnspecifiedError");
}

} // namespace
