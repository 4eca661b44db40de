#pragma once

#include <QtGlobal>

// The processor time, user and system, that a process on this machine has
// used so far, in seconds; -1 when it cannot be read.
double processCpuSeconds(qint64 pid);
