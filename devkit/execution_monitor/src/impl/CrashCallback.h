#pragma once

#include "ExecutionMonitor.h"

namespace execution_monitor_impl {

// The one process-wide crash callback; empty until main sets it.
ExecutionMonitor::CrashReportCallback &crashCallback();

} // namespace execution_monitor_impl
