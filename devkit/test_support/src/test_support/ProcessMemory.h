#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace test_support {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when it
// cannot be read.
qint64 statusKilobytes(const QByteArray &field);
// Starts the peak resident size (VmHWM) afresh from the current one.
void resetPeakResidentSize();

} // namespace test_support
