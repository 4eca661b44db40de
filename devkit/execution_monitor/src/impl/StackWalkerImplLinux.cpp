#include "impl/StackWalkerImplLinux.h"

#include "impl/SourceLineLookup.h"
#include "impl/StackWalkerLock.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace execution_monitor_impl {

namespace {

// Frames of the walker itself and of the signal delivery that may come before
// the faulting instruction.
constexpr int kMaxLeadingFrames = 32;

QString demangled(const char *symbol)
{
    const QMutexLocker locker(&stackWalkerLock());
    int status = -1;
    char *name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0 || name == nullptr)
        return QString::fromUtf8(symbol);
    const QString text = QString::fromUtf8(name);
    std::free(name);
    return text;
}

// A return address lies just past its call, which may end the call's line:
// the line is looked up one byte back. The faulting address is exact.
StackFrame frameAt(quint64 address, bool isReturnAddress, const SourceLineLookup &lookup)
{
    StackFrame frame;
    frame.address = address;
    const quint64 codeAddress = isReturnAddress && address > 0 ? address - 1 : address;
    Dl_info info {};
    int found = 0;
    {
        const QMutexLocker locker(&stackWalkerLock());
        found = dladdr(reinterpret_cast<void *>(codeAddress), &info);
    }
    if (found != 0 && info.dli_fname)
        frame.moduleName = QString::fromUtf8(info.dli_fname);
    const QByteArray symbol
        = found != 0 && info.dli_sname ? QByteArray(info.dli_sname) : lookup.symbolAt(codeAddress);
    if (!symbol.isEmpty())
        frame.symbolName = demangled(symbol.constData());
    const SourceLineLookup::Line line = lookup.lineAt(codeAddress);
    frame.fileName = line.fileName;
    frame.lineNumber = line.lineNumber;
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

// Not inlined, so that its return address is a frame of the walk.
__attribute__((noinline)) QList<StackFrame> StackWalkerImplLinux::walk(int framesToSkip,
                                                                       int maxFrames) const
{
    if (maxFrames <= 0)
        return {};
    QList<void *> buffer(kMaxLeadingFrames + maxFrames);
    const int count = backtrace(buffer.data(), int(buffer.size()));
    QList<quint64> addresses;
    for (int i = 0; i < count; ++i)
        addresses.append(quint64(reinterpret_cast<quintptr>(buffer[i])));

    // Drop the walker's own frames and the signal delivery: start at the fault
    // when it is found, otherwise at the caller of walk. The caller is found
    // by its return address rather than counted: a sanitizer's interceptor of
    // backtrace adds a frame of its own.
    const qsizetype faultIndex = indexOfAddress(addresses, m_faultAddress);
    const qsizetype callerIndex
        = indexOfAddress(addresses, quint64(reinterpret_cast<quintptr>(__builtin_return_address(0))));
    if (faultIndex >= 0) {
        addresses.remove(0, faultIndex);
    } else {
        addresses.remove(0, callerIndex >= 0 ? callerIndex : qMin<qsizetype>(1, addresses.size()));
        if (m_faultAddress != 0)
            addresses.prepend(m_faultAddress);
    }
    addresses.resize(qMin<qsizetype>(addresses.size(), maxFrames));

    // Only now, with every address recorded, are the modules' tables read.
    const SourceLineLookup lookup;
    QList<StackFrame> frames;
    for (qsizetype i = framesToSkip; i < addresses.size(); ++i) {
        const bool isFault = i == 0 && m_faultAddress != 0;
        frames.append(frameAt(addresses[i], !isFault, lookup));
    }
    return frames;
}

} // namespace execution_monitor_impl
