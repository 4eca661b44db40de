#pragma once

#include <QtGlobal>

// The machine's physical memory and this process's resident set.
struct MemoryUseInfo
{
    bool isNull = true;
    quint64 totalRamInBytes = 0;
    quint64 freeRamInBytes = 0;
    quint64 ramUsedByCurrentProcessInBytes = 0;
};

// Read now, on the calling thread.
MemoryUseInfo currentMemoryUseInfo();
