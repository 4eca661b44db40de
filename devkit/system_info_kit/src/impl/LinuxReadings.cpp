/*
 * Reads Linux /proc files and the file system to build the CPU, disk and memory samples.
 * readCpuTimes takes one snapshot of the machine, process and main-thread tick counters;
 * cpuUseBetween turns two snapshots into percentages, so callers keep the previous one.
 * sampleDiskUse sizes a file or walks a directory, checking a stop callback between entries, and
 * adds its volume's totals. currentMemoryUseInfo combines /proc/meminfo with the resident page
 * count; a failed /proc read yields a null record rather than partial numbers.
 */
#include "impl/LinuxReadings.h"

#include "MemoryUseInfo.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

namespace system_info_kit_impl {

namespace {

// An unreadable file gives an empty array, which each parser here rejects: no ')' is found, too
// few fields are present, or no number converts.
QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The fields of a /proc stat line after the command name, which may hold blanks
// and parentheses; field 3 of the man page comes first.
QList<QByteArray> statFieldsAfterName(const QByteArray &stat)
{
    // lastIndexOf, not indexOf: a name that itself holds ')' still ends at the final parenthesis;
    // with no ')' at all the list is empty and the caller fails.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // simplified drops the blank after ')' and the trailing newline, so index 0 is the state
    // field.
    return stat.mid(nameEnd + 1).simplified().split(' ');
}

// utime and stime, fields 14 and 15.
bool readTaskTimes(const QString &statPath, qint64 *kernel, qint64 *user)
{
    const QList<QByteArray> fields = statFieldsAfterName(readProcFile(statPath));
    // Man-page field N sits at index N - 3: utime 14 becomes 11 and stime 15 becomes 12, so at
    // least 13 fields are needed.
    constexpr int UtimeIndex = 14 - 3;
    constexpr int StimeIndex = 15 - 3;
    if (fields.size() <= StimeIndex)
        return false;
    bool userOk = false;
    bool kernelOk = false;
    *user = fields[UtimeIndex].toLongLong(&userOk);
    *kernel = fields[StimeIndex].toLongLong(&kernelOk);
    return userOk && kernelOk;
}

// user nice system idle iowait irq softirq of the "cpu" line.
bool readMachineTimes(CpuTimes *times)
{
    const QByteArray stat = readProcFile(QStringLiteral("/proc/stat"));
    // Only the first line, the total over all CPUs; simplified collapses the double blank after
    // the label.
    const QList<QByteArray> fields = stat.left(stat.indexOf('\n')).simplified().split(' ');
    // The label plus the seven counters read; any later columns are ignored.
    if (fields.size() < 8 || fields[0] != "cpu")
        return false;
    qint64 values[7] = {};
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        values[i] = fields[i + 1].toLongLong(&ok);
        if (!ok)
            return false;
    }
    const auto [user, nice, system, idle, iowait, irq, softirq] = values;
    // Idle and iowait count as idle, and kernel time is stored with idle included, so
    // machineKernelWithIdle + machineUser adds up all seven counters and cpuUseBetween subtracts
    // idle back out.
    times->machineUser = user + nice;
    times->machineIdle = idle + iowait;
    times->machineKernelWithIdle = system + irq + softirq + times->machineIdle;
    return true;
}

qint64 sizeOfFilesBelow(const QString &directory, const std::function<bool()> &isInterrupted,
                        bool *interrupted)
{
    qint64 total = 0;
    // Files only, no symbolic links, and without QDir::Hidden no hidden entries; links to
    // directories are not followed, so nothing outside the tree is counted.
    QDirIterator it(directory, QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Checked before each entry; a cut walk returns 0 and sets the flag, so the caller gives a
        // null record instead of a partial total.
        if (isInterrupted()) {
            *interrupted = true;
            return 0;
        }
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

// Finds the line "key:" and turns its kB value into bytes, e.g. 16384 kB gives 16777216. The colon
// keeps a key from matching a longer key that starts with it. A missing key sets ok to false; a
// bad number leaves it false from toULongLong and returns 0.
quint64 meminfoBytes(const QByteArray &meminfo, const QByteArray &key, bool *ok)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        if (!line.startsWith(key + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(key.size() + 1).simplified().split(' ');
        return parts.value(0).toULongLong(ok) * 1024;
    }
    *ok = false;
    return 0;
}

} // namespace

std::optional<CpuTimes> readCpuTimes()
{
    // All three readings must succeed; the first failure logs its file and returns nullopt, so a
    // snapshot never mixes read and zero counters.
    CpuTimes times;
    if (!readMachineTimes(&times)) {
        qCritical() << "Error on reading /proc/stat";
        return std::nullopt;
    }
    if (!readTaskTimes(QStringLiteral("/proc/self/stat"), &times.processKernel,
                       &times.processUser)) {
        qCritical() << "Error on reading /proc/self/stat";
        return std::nullopt;
    }
    // The initial thread's id is the process id.
    const QString mainThreadStat = QStringLiteral("/proc/self/task/%1/stat").arg(getpid());
    if (!readTaskTimes(mainThreadStat, &times.threadKernel, &times.threadUser)) {
        qCritical() << "Error on reading" << mainThreadStat;
        return std::nullopt;
    }
    return times;
}

namespace {

// The counters are read one after another, each rounded to a tick, so a part
// can show a tick more than its whole: a share is kept within 0 to 100.
double percentOf(double part, double whole)
{
    // No elapsed time, or a negative part such as idle ahead of the total, gives 0: part -3 of
    // whole 2 is 0, while part 3 of whole 2 is 150 and is capped at 100.
    if (part <= 0 || whole <= 0)
        return 0;
    return qMin(100.0, part / whole * 100);
}

} // namespace

// Works on differences only, so an all-zero previous gives the average since boot or start. E.g.
// 200 machine ticks with 50 idle, process 40, main thread 10: total 150/200 = 75, process 40/200 =
// 20, thread 10/40 = 25, the thread's share being of the process, not of the machine.
CpuUseInfo cpuUseBetween(const CpuTimes &previous, const CpuTimes &current)
{
    const double system = double(current.machineKernelWithIdle - previous.machineKernelWithIdle)
            + double(current.machineUser - previous.machineUser);
    const double idle = double(current.machineIdle - previous.machineIdle);
    const double process = double(current.processKernel - previous.processKernel)
            + double(current.processUser - previous.processUser);
    const double thread = double(current.threadKernel - previous.threadKernel)
            + double(current.threadUser - previous.threadUser);
    CpuUseInfo info;
    // Never null, even when no time passed and every share is 0.
    info.isNull = false;
    info.totalCpuUsageInPercents = percentOf(system - idle, system);
    info.cpuUsageByCurrentProcessInPercents = percentOf(process, system);
    info.cpuUsageByMainThreadInPercents = percentOf(thread, process);
    return info;
}

DiskUseInfo sampleDiskUse(const QString &path, const std::function<bool()> &isInterrupted)
{
    const QFileInfo fileInfo(path);
    DiskUseInfo info;
    // A file gives its own size, a directory the size of the files below it; a missing path, or
    // one that is neither, gives a null record.
    if (fileInfo.isFile()) {
        info.sizeInBytes = fileInfo.size();
    } else if (fileInfo.isDir()) {
        bool interrupted = false;
        info.sizeInBytes = sizeOfFilesBelow(path, isInterrupted, &interrupted);
        if (interrupted)
            return {};
    } else {
        return {};
    }
    // fileInfo.dir() is the directory holding the path, and the volume is the one that directory
    // is on.
    const QStorageInfo volume(fileInfo.dir());
    info.isNull = false;
    // The path is reported as given, not made absolute or canonical.
    info.path = path;
    info.totalDiskSpaceInBytes = volume.bytesTotal();
    info.freeDiskSpaceInBytes = volume.bytesFree();
    return info;
}

} // namespace system_info_kit_impl

MemoryUseInfo currentMemoryUseInfo()
{
    using system_info_kit_impl::meminfoBytes;
    const QByteArray meminfo = system_info_kit_impl::readProcFile(QStringLiteral("/proc/meminfo"));
    bool totalOk = false;
    bool availableOk = false;
    MemoryUseInfo info;
    info.totalRamInBytes = meminfoBytes(meminfo, "MemTotal", &totalOk);
    // freeRamInBytes takes MemAvailable, the kernel's estimate of memory usable without swapping,
    // rather than MemFree.
    info.freeRamInBytes = meminfoBytes(meminfo, "MemAvailable", &availableOk);
    if (!totalOk || !availableOk) {
        qCritical() << "Error on reading /proc/meminfo";
        return {};
    }
    // statm: size resident shared ... in pages.
    const QList<QByteArray> statm =
            system_info_kit_impl::readProcFile(QStringLiteral("/proc/self/statm")).simplified().split(' ');
    bool residentOk = false;
    // Field 1 of statm is the resident page count; a missing or non-numeric field fails the parse.
    const quint64 residentPages = statm.value(1).toULongLong(&residentOk);
    if (!residentOk) {
        qCritical() << "Error on reading /proc/self/statm";
        return {};
    }
    // E.g. 2560 resident pages of 4096 bytes give 10485760 bytes.
    info.ramUsedByCurrentProcessInBytes = residentPages * quint64(sysconf(_SC_PAGESIZE));
    info.isNull = false;
    return info;
}
