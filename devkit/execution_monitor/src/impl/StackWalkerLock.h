#pragma once

#include <QMutex>

namespace execution_monitor_impl {

// Held by every call into the libraries that name the frames of a stack (the
// dynamic linker's lookup, the demangler, libdw): threads that fault at the
// same time take turns.
QMutex &stackWalkerLock();

} // namespace execution_monitor_impl
