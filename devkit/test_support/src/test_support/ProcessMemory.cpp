/*
 * Reads memory figures of the running process from its /proc files.
 */
#include "test_support/ProcessMemory.h"

#include <QFile>
#include <QList>

namespace test_support {

qint64 statusKilobytes(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // "VmRSS:   2048 kB" is cut after the colon, trimmed and split at spaces, giving 2048. A
        // non-number gives 0.
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void resetPeakResidentSize()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // A failure to open or write leaves the peak as it was, silently.
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace test_support
