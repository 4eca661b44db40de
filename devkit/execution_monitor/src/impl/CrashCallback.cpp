/*
 * Holds the process-wide crash callback as a function-local static; it stays empty until something
 * assigns it.
 */
#include "impl/CrashCallback.h"

namespace execution_monitor_impl {

ExecutionMonitor::CrashReportCallback &crashCallback()
{
    static ExecutionMonitor::CrashReportCallback callback;
    return callback;
}

} // namespace execution_monitor_impl
