/*
 * Finds the cores this process may use through sched_getaffinity, splits them into a server half
 * and a client half, converts between lists and "0-3,6" text, and binds the process with
 * sched_setaffinity. The parser and the text form are inverse for sorted lists without duplicates.
 */
#include "CpuPinning.h"

#include <QStringList>

#include <cstdio>

#include <sched.h>

namespace cpu_pinning {

namespace {

QList<int> allowedCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    QList<int> cpus;
    // When the affinity cannot be read, core 0 alone is assumed.
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return {0};
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set))
            cpus.append(cpu);
    }
    return cpus;
}

} // namespace

QList<int> parseCpuList(const QString &text)
{
    QList<int> cpus;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // "3" splits into one bound, so first and last are both 3; "2-5" yields 2, 3, 4, 5; "5-2",
        // "1-2-3" or a core beyond CPU_SETSIZE empties the whole result, not just that part. Empty
        // parts are skipped, so empty text gives an empty list.
        const QStringList bounds = part.split(QLatin1Char('-'));
        bool isFirstValid = false;
        bool isLastValid = false;
        const int first = bounds.first().toInt(&isFirstValid);
        const int last = bounds.last().toInt(&isLastValid);
        if (bounds.size() > 2 || !isFirstValid || !isLastValid || first < 0 || last < first
            || last >= CPU_SETSIZE)
            return {};
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.append(cpu);
    }
    return cpus;
}

QString cpuListText(const QList<int> &cpus)
{
    QStringList parts;
    for (qsizetype i = 0; i < cpus.size();) {
        qsizetype end = i;
        // Extends the run while each next entry is one above: [0,1,2,5] becomes "0-2,5"; unsorted
        // or repeated entries start new parts.
        while (end + 1 < cpus.size() && cpus.at(end + 1) == cpus.at(end) + 1)
            ++end;
        parts.append(end == i ? QString::number(cpus.at(i))
                              : QStringLiteral("%1-%2").arg(cpus.at(i)).arg(cpus.at(end)));
        i = end + 1;
    }
    return parts.join(QLatin1Char(','));
}

QList<int> defaultServerCpus()
{
    const QList<int> cpus = allowedCpus();
    // Eight cores give 0-3; one core gives that core.
    return cpus.first(qMax<qsizetype>(1, cpus.size() / 2));
}

QList<int> defaultClientCpus()
{
    const QList<int> cpus = allowedCpus();
    // With three cores the server gets the first and the clients the other two; with one core both
    // share it.
    return cpus.size() < 2 ? cpus : cpus.sliced(cpus.size() / 2);
}

bool pinTo(const QList<int> &cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    // An empty list is refused before the call.
    if (cpus.isEmpty() || sched_setaffinity(0, sizeof(set), &set) != 0) {
        std::fprintf(stderr, "Cannot pin to cores %s\n", qPrintable(cpuListText(cpus)));
        return false;
    }
    return true;
}

} // namespace cpu_pinning
