#include "HalvexServerApp.h"

#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

#include <malloc.h>

int main(int argc, char **argv)
{
    // glibc's allocator starts by mapping fresh pages for every block over
    // 128 KiB and giving them back at once; the 1 MiB reads of a TLS upload
    // then fault in every page again, and the first upload after a start ran
    // at a seventh of the speed of the next. Start where glibc would settle.
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    ExecutionMonitor::setCrashReportCallback(&CoreCrashReporter::onCrashReport);
    HalvexServerApp application(argc, argv);
    // An exception that escapes the event loop is logged by the monitor and
    // ends the process normally.
    int result = 0;
    ExecutionMonitor::execute([&result] { result = QCoreApplication::exec(); });
    return result;
}
