#pragma once

#include <QtGlobal>

// The CPU time, user and system, that a process on this machine has used
// so far, in milliseconds; -1 when it cannot be read.
qint64 processCpuMillis(qint64 pid);
