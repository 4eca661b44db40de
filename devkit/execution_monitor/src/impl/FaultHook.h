#pragma once

namespace execution_monitor_impl {

// Installs the process-wide handler of the fault signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) once. On a thread with a current monitor a fault
// becomes a crash report; on any other thread it goes to whatever handled the
// signal before.
void installFaultHookOnce();

} // namespace execution_monitor_impl
