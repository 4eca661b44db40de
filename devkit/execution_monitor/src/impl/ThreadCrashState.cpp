#include "impl/ThreadCrashState.h"

#include "impl/FaultHook.h"

#include <pthread.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

// Room for the whole crash report: stack walk, symbol lookup, text building and
// the crash callback all run on this stack after an overflow.
constexpr size_t kAlternateStackSize = 512 * 1024;
// How far around the low end of the stack a fault counts as running off it.
constexpr size_t kStackOverflowMargin = 1024 * 1024;

thread_local ThreadCrashState *t_state = nullptr;
thread_local std::unique_ptr<ThreadCrashState> t_ownedState;

} // namespace

ThreadCrashState::ThreadCrashState()
    : m_alternateStack(new char[kAlternateStackSize])
{
    installFaultHookOnce();
    stack_t alternateStack {};
    alternateStack.ss_sp = m_alternateStack.get();
    alternateStack.ss_size = kAlternateStackSize;
    sigaltstack(&alternateStack, &m_previousAlternateStack);
    readStackBounds();
    t_state = this;
}

ThreadCrashState::~ThreadCrashState()
{
    t_state = nullptr;
    if (m_previousAlternateStack.ss_sp == nullptr)
        m_previousAlternateStack.ss_flags = SS_DISABLE;
    sigaltstack(&m_previousAlternateStack, nullptr);
}

void ThreadCrashState::ensureForCurrentThread()
{
    if (!t_ownedState)
        t_ownedState = std::make_unique<ThreadCrashState>();
}

ThreadCrashState *ThreadCrashState::current()
{
    return t_state;
}

bool ThreadCrashState::beginFaultReport()
{
    if (m_isReportingFault)
        return false;
    m_isReportingFault = true;
    return true;
}

bool ThreadCrashState::isStackOverflowAddress(const void *faultAddress) const
{
    const auto *address = static_cast<const char *>(faultAddress);
    if (m_stackLow == nullptr)
        return false;
    // The lowest pages of a main thread's stack may never be mapped, so a
    // fault a little above the nominal bound counts too.
    return address < m_stackLow + kStackOverflowMargin
        && address + kStackOverflowMargin >= m_stackLow;
}

void ThreadCrashState::readStackBounds()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return;
    void *stackAddress = nullptr;
    size_t stackSize = 0;
    if (pthread_attr_getstack(&attributes, &stackAddress, &stackSize) == 0) {
        m_stackLow = static_cast<const char *>(stackAddress);
    }
    pthread_attr_destroy(&attributes);
}

} // namespace execution_monitor_impl
