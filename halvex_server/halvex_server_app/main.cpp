#include "HalvexServerApp.h"

#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

#include "FreedMemoryTrim.h"
#include "OpenSslExitCleanup.h"
#include "OwnerOnlyFiles.h"

int main(int argc, char **argv)
{
    OwnerOnlyFiles::restrictCreation();
    OpenSslExitCleanup::leaveToTheSystem();
    tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
    ExecutionMonitor::setCrashReportCallback(&CoreCrashReporter::onCrashReport);
    HalvexServerApp application(argc, argv);
    // An exception that escapes the event loop is logged by the monitor and
    // ends the process normally.
    int result = 0;
    ExecutionMonitor::execute([&result] { result = QCoreApplication::exec(); });
    return result;
}
