/*
 * One mutex, shared by every caller, made on first use and never destroyed.
 */
#include "impl/StackWalkerLock.h"

namespace execution_monitor_impl {

QMutex &stackWalkerLock()
{
    static QMutex lock;
    return lock;
}

} // namespace execution_monitor_impl
