#pragma once

#include <QMetaType>

// One CPU sample: the machine's load, this process's share of all CPU time
// and the main thread's share of this process's CPU time, in percent.
struct CpuUseInfo
{
    bool isNull = true;
    double totalCpuUsageInPercents = 0;
    double cpuUsageByCurrentProcessInPercents = 0;
    double cpuUsageByMainThreadInPercents = 0;
};

Q_DECLARE_METATYPE(CpuUseInfo)
