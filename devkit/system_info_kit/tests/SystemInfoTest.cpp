/*
 * Tests the disk, CPU and memory readings directly and the monitors through their shared workers.
 * Disk sizing is checked on a temporary tree with hidden entries and symbolic links, CPU shares on
 * hand-made tick snapshots including the clamped cases, and memory against plausible bounds. The
 * monitor tests check that workers are shared per exact path string, survive a monitor while
 * another remains and go away after the last, and that the CPU monitor turns non-null after its
 * first sample.
 */
#include "CpuUseInfoMonitor.h"
#include "DiskUseInfoMonitor.h"
#include "MemoryUseInfo.h"
#include "impl/DiskUseInfoWorker.h"
#include "impl/LinuxReadings.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/WaitUntil.h"
#include "test_support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using namespace system_info_kit_impl;
using test_support::LogCapturingTest;

using test_support::waitUntil;

QList<DiskUseInfoWorker *> diskWorkers()
{
    // The same lookup that forPath makes, so a worker that has stopped and cleared its name is not
    // counted.
    return QCoreApplication::instance()->findChildren<DiskUseInfoWorker *>(
            "DiskUseInfoWorker", Qt::FindDirectChildrenOnly);
}

class SystemInfoTest : public LogCapturingTest
{
protected:
    QString writeFile(const QString &relativePath, qint64 size)
    {
        const QString path = QDir(tempPath()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'd'));
        return path;
    }
};

TEST_F(SystemInfoTest, DiskUseCountsFilesBelowAndSkipsLinks)
{
    const QString root = QDir(tempPath()).filePath("watched");
    writeFile("watched/a.bin", 1000);
    writeFile("watched/sub/b.bin", 234);
    writeFile("watched/sub/deeper/c.bin", 5);
    // Hidden entries are not counted, nor anything below a hidden folder.
    writeFile("watched/.hidden.bin", 7000);
    writeFile("watched/.hidden-folder/d.bin", 80000);
    const QString outside = writeFile("outside.bin", 100000);
    // A file link and a directory link inside the tree; both must add nothing.
    ASSERT_TRUE(QFile::link(outside, root + "/link-to-file"));
    ASSERT_TRUE(QFile::link(tempPath(), root + "/link-to-folder"));

    const auto never = [] { return false; };
    const DiskUseInfo folder = sampleDiskUse(root, never);
    EXPECT_FALSE(folder.isNull);
    EXPECT_EQ(folder.path, root);
    // Only the visible files: 1000 + 234 + 5 = 1239.
    EXPECT_EQ(folder.sizeInBytes, 1239);
    EXPECT_GT(folder.totalDiskSpaceInBytes, 0);
    EXPECT_GE(folder.totalDiskSpaceInBytes, folder.freeDiskSpaceInBytes);

    EXPECT_EQ(sampleDiskUse(outside, never).sizeInBytes, 100000);
    EXPECT_TRUE(sampleDiskUse(root + "/missing", never).isNull);
    // The callback says stop before the first entry, so the walk ends at once.
    EXPECT_TRUE(sampleDiskUse(root, [] { return true; }).isNull) << "a stop request ends the scan";
}

TEST_F(SystemInfoTest, CpuSharesFromTimeDeltas)
{
    // Field order: machineKernelWithIdle, machineUser, machineIdle, processKernel, processUser,
    // threadKernel, threadUser.
    CpuTimes previous{1000, 500, 800, 40, 60, 10, 20};
    struct Case
    {
        const char *label;
        CpuTimes current;
        double total, process, thread;
    };
    // Each case gives the expected total, process and main-thread shares in percent.
    const QList<Case> cases = {
            // 200 ticks of machine time, 50 idle; the process used 40, its main thread 10.
            {"busy", {1150, 550, 850, 60, 80, 15, 25}, 75, 20, 25},
            {"no time passed", previous, 0, 0, 0},
            // Counters read a tick apart: the thread shows more than the process,
            // the process more than the machine, the idle time more than all.
            {"thread ahead of process", {1010, 500, 800, 41, 60, 12, 20}, 100, 10, 100},
            {"process ahead of machine", {1001, 500, 801, 41, 61, 10, 20}, 0, 100, 0},
            {"idle ahead of machine", {1002, 500, 805, 40, 60, 10, 20}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const CpuUseInfo info = cpuUseBetween(previous, c.current);
        EXPECT_FALSE(info.isNull) << c.label;
        EXPECT_DOUBLE_EQ(info.totalCpuUsageInPercents, c.total) << c.label;
        EXPECT_DOUBLE_EQ(info.cpuUsageByCurrentProcessInPercents, c.process) << c.label;
        EXPECT_DOUBLE_EQ(info.cpuUsageByMainThreadInPercents, c.thread) << c.label;
    }

    const std::optional<CpuTimes> live = readCpuTimes();
    ASSERT_TRUE(live.has_value());
    // From an all-zero snapshot: the averages since boot and since start.
    const CpuUseInfo sinceStart = cpuUseBetween({}, *live);
    EXPECT_GE(sinceStart.totalCpuUsageInPercents, 0);
    EXPECT_LE(sinceStart.totalCpuUsageInPercents, 100);
    EXPECT_LE(sinceStart.cpuUsageByMainThreadInPercents, 100);
}

TEST_F(SystemInfoTest, MemoryReading)
{
    const MemoryUseInfo memory = currentMemoryUseInfo();
    ASSERT_FALSE(memory.isNull);
    EXPECT_GT(memory.totalRamInBytes, memory.freeRamInBytes);
    // A running process is expected to hold more than 1 MiB resident.
    EXPECT_GT(memory.ramUsedByCurrentProcessInBytes, quint64(1) << 20);
    EXPECT_LT(memory.ramUsedByCurrentProcessInBytes, memory.totalRamInBytes);
}

TEST_F(SystemInfoTest, MonitorsShareAWorkerPerExactPath)
{
    const QString path = QDir(tempPath()).filePath("shared");
    writeFile("shared/f.bin", 10);
    std::unique_ptr<DiskUseInfoMonitor> first(DiskUseInfoMonitor::create(path, nullptr));
    std::unique_ptr<DiskUseInfoMonitor> second(DiskUseInfoMonitor::create(path, nullptr));
    std::unique_ptr<DiskUseInfoMonitor> spelledOtherwise(
            DiskUseInfoMonitor::create(path + "/", nullptr));
    // path and path + "/" are different strings, so two workers exist for three monitors.
    EXPECT_EQ(diskWorkers().size(), 2);

    ASSERT_TRUE(waitUntil([&] { return !first->diskUseInfo().isNull; }));
    EXPECT_EQ(first->diskUseInfo().sizeInBytes, 10);
    EXPECT_EQ(first->diskUseInfo().path, path);

    // Returns the worker already made for path rather than a new one.
    QPointer<DiskUseInfoWorker> worker = DiskUseInfoWorker::forPath(path);
    first.reset();
    // Runs the zero-delay check queued by the destroyed signal; second is still connected, so the
    // worker keeps running.
    QCoreApplication::processEvents();
    ASSERT_TRUE(worker);
    EXPECT_TRUE(worker->isRunning());

    second.reset();
    // With no receiver left the worker stops and deletes itself later, which clears the QPointer.
    ASSERT_TRUE(waitUntil([&] { return worker.isNull(); })) << "the last monitor stops it";
    // Only the worker of the other spelling is left.
    EXPECT_EQ(diskWorkers().size(), 1);
    spelledOtherwise.reset();
    ASSERT_TRUE(waitUntil([&] { return diskWorkers().isEmpty(); }));
    EXPECT_EQ(criticalCount(), 0);
}

TEST_F(SystemInfoTest, CpuMonitorReportsAfterItsFirstSample)
{
    std::unique_ptr<CpuUseInfoMonitor> monitor(CpuUseInfoMonitor::create(nullptr));
    // Null until the worker's first record is delivered.
    EXPECT_TRUE(monitor->cpuUseInfo().isNull);
    int changes = 0;
    QObject::connect(monitor.get(), &CpuUseInfoMonitor::changed, [&] { ++changes; });
    // The main thread's share is counted in whole clock ticks: it must be
    // busy between two samples, or the share may round to 0. The first sample
    // may come before the main thread was busy at all, so the share is awaited.
    ASSERT_TRUE(waitUntil([&] {
        QElapsedTimer busy;
        busy.start();
        // Keeps the main thread busy for 20 ms on each check, so its tick counter advances between
        // samples.
        while (busy.elapsed() < 20) {
        }
        return changes > 0 && monitor->cpuUseInfo().cpuUsageByMainThreadInPercents > 0;
    }));
    EXPECT_FALSE(monitor->cpuUseInfo().isNull);
    EXPECT_GT(monitor->cpuUseInfo().cpuUsageByMainThreadInPercents, 0);
    monitor.reset();
    EXPECT_EQ(criticalCount(), 0);
}

} // namespace
