#pragma once

namespace execution_monitor_impl {

// Exit status of a process ended after a crash report; distinct from the
// server's own exit codes so supervisors and tests can tell it apart.
constexpr int kCrashExitStatus = 7;

// Ends the process at once: no unwinding, no destructors, no exit handlers.
[[noreturn]] void terminateProcessImmediately();

} // namespace execution_monitor_impl
