/*
 * Scans /proc/<pid>/status for the VmRSS: line and returns its number.
 */
#include "ResidentMemory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace load_support {

qint64 residentKilobytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace load_support
