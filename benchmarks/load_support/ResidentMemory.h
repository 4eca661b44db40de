#pragma once

#include <QtGlobal>

namespace load_support {

// The resident memory of a process on this machine in kilobytes, as the
// kernel reports it; -1 when the process or its figure cannot be read.
qint64 residentKilobytes(qint64 pid);

} // namespace load_support
