#pragma once

#include "CpuUseInfo.h"
#include "DiskUseInfo.h"

#include <QString>

#include <functional>
#include <optional>

namespace system_info_kit_impl {

// CPU times in clock ticks since boot (machine) or start (process, thread).
struct CpuTimes
{
    qint64 machineKernelWithIdle = 0;
    qint64 machineUser = 0;
    qint64 machineIdle = 0;
    qint64 processKernel = 0;
    qint64 processUser = 0;
    qint64 threadKernel = 0;
    qint64 threadUser = 0;
};

// Null (after a critical line) when a reading fails.
std::optional<CpuTimes> readCpuTimes();
CpuUseInfo cpuUseBetween(const CpuTimes &previous, const CpuTimes &current);

// Stops early, with a null record, when isInterrupted says so.
DiskUseInfo sampleDiskUse(const QString &path, const std::function<bool()> &isInterrupted);

} // namespace system_info_kit_impl
