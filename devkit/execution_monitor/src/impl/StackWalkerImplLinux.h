#pragma once

#include "impl/StackWalkerImpl.h"

#include <ucontext.h>

namespace execution_monitor_impl {

// Walks the calling thread's stack with the unwinder of the C library, then
// names the recorded frames through dladdr (libdw's symbol tables for local
// functions) and the C++ demangler, and gives each its source line where the
// module has line tables. Made with the context of a fault, the walk starts
// at the faulting instruction; made without one, at the caller of walk.
class StackWalkerImplLinux : public StackWalkerImpl
{
public:
    explicit StackWalkerImplLinux(const ucontext_t *faultContext = nullptr);

    QList<StackFrame> walk(int framesToSkip, int maxFrames) const override;

private:
    quint64 m_faultAddress = 0;
};

} // namespace execution_monitor_impl
