#include "impl/StackWalkerImplLinux.h"

#include <QMutex>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace execution_monitor_impl {

namespace {

// Frames of the walker itself and of the signal delivery that may come before
// the faulting instruction.
constexpr int kMaxLeadingFrames = 32;

// Symbol lookup and demangling of concurrently faulting threads go one at a time.
QMutex &stackWalkerLock()
{
    static QMutex lock;
    return lock;
}

QString demangled(const char *symbol)
{
    int status = -1;
    char *name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || name == nullptr)
        return QString::fromUtf8(symbol);
    const QString text = QString::fromUtf8(name);
    std::free(name);
    return text;
}

StackFrame frameAt(quint64 address)
{
    StackFrame frame;
    frame.address = address;
    Dl_info info {};
    const QMutexLocker locker(&stackWalkerLock());
    if (dladdr(reinterpret_cast<void *>(address), &info) == 0)
        return frame;
    if (info.dli_fname)
        frame.moduleName = QString::fromUtf8(info.dli_fname);
    if (info.dli_sname)
        frame.symbolName = demangled(info.dli_sname);
    return frame;
}

qsizetype indexOfAddress(const QList<quint64> &addresses, quint64 address)
{
    return address == 0 ? -1 : addresses.indexOf(address);
}

} // namespace

StackWalkerImplLinux::StackWalkerImplLinux(const ucontext_t *faultContext)
{
#if defined(__x86_64__)
    if (faultContext)
        m_faultAddress = quint64(faultContext->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (faultContext)
        m_faultAddress = quint64(faultContext->uc_mcontext.pc);
#else
    Q_UNUSED(faultContext);
#endif
}

QList<StackFrame> StackWalkerImplLinux::walk(int framesToSkip, int maxFrames) const
{
    if (maxFrames <= 0)
        return {};
    QList<void *> buffer(kMaxLeadingFrames + maxFrames);
    const int count = backtrace(buffer.data(), int(buffer.size()));
    QList<quint64> addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(quint64(reinterpret_cast<quintptr>(buffer[i])));

    // Drop the walker's own frame and the signal delivery: start at the fault
    // when it is found, otherwise at the caller of walk.
    const qsizetype faultIndex = indexOfAddress(addresses, m_faultAddress);
    if (faultIndex >= 0) {
        addresses.remove(0, faultIndex);
    } else {
        addresses.remove(0, qMin<qsizetype>(1, addresses.size()));
        if (m_faultAddress != 0)
            addresses.prepend(m_faultAddress);
    }
    addresses.resize(qMin<qsizetype>(addresses.size(), maxFrames));

    QList<StackFrame> frames;
    for (qsizetype i = framesToSkip; i < addresses.size(); ++i)
        frames.append(frameAt(addresses[i]));
    return frames;
}

} // namespace execution_monitor_impl
