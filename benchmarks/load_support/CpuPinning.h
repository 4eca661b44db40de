#pragma once

#include <QList>
#include <QString>

// Which cores the server and the load program run on: apart, so that the
// clients' work does not slow the server they measure.
namespace cpu_pinning {

// "0-3,6" as the list of those cores; empty for text that is no such list.
QList<int> parseCpuList(const QString &text);
// "0-3" style text of the list, for the report.
QString cpuListText(const QList<int> &cpus);
// The first half of the cores this process may run on (at least one), and
// the rest (the whole set on a single core).
QList<int> defaultServerCpus();
QList<int> defaultClientCpus();
// Binds the calling thread, and every thread it starts later, to the cores;
// false, with a line on stderr, when the system refuses.
bool pinTo(const QList<int> &cpus);

} // namespace cpu_pinning
