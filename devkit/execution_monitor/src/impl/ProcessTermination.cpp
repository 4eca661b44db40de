/*
 * Ends the process with kCrashExitStatus through _exit, which skips atexit handlers and stdio
 * flushing.
 */
#include "impl/ProcessTermination.h"

#include <unistd.h>

namespace execution_monitor_impl {

void terminateProcessImmediately()
{
    _exit(kCrashExitStatus);
}

} // namespace execution_monitor_impl
