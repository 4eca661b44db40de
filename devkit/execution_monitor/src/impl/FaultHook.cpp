#include "impl/FaultHook.h"

#include "impl/ExecutionMonitorImpl.h"
#include "impl/FaultDescription.h"
#include "impl/ProcessTermination.h"
#include "impl/ThreadCrashState.h"

#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace execution_monitor_impl {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct sigaction s_previousActions[NSIG];

std::atomic<unsigned> s_reportTimeLimitSeconds {10};

// Only async-signal-safe calls: the default action of SIGALRM ends the process
// even when the reporting thread never gets to run again.
void armReportTimeLimit()
{
    struct sigaction action
    {
    };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    pthread_sigmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    alarm(s_reportTimeLimitSeconds.load());
}

void passToPreviousHandler(int signalNumber, siginfo_t *info, void *context)
{
    const struct sigaction &previous = s_previousActions[signalNumber];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signalNumber, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
        return;
    }
    // Back to the previous disposition; the re-raised signal is delivered
    // when this handler returns (a hardware fault would also recur).
    sigaction(signalNumber, &previous, nullptr);
    raise(signalNumber);
}

void onFaultSignal(int signalNumber, siginfo_t *info, void *context)
{
    ThreadCrashState *state = ThreadCrashState::current();
    if (state == nullptr) {
        passToPreviousHandler(signalNumber, info, context);
        return;
    }
    if (!state->beginFaultReport())
        terminateProcessImmediately();
    armReportTimeLimit();
    const bool isStackOverflow = state->isStackOverflowAddress(info->si_addr);
    ExecutionMonitorImpl::onUnhandledException(
        faultDescription(signalNumber, info->si_code, isStackOverflow), context);
}

void installFaultHook()
{
    // The first backtrace() loads the unwinder; do it now rather than inside a
    // fault handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    struct sigaction action
    {
    };
    action.sa_sigaction = onFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Any further fault signal during a report is held back; a synchronous
    // fault that is held back ends the process plainly.
    sigemptyset(&action.sa_mask);
    for (int signalNumber : kFaultSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (int signalNumber : kFaultSignals)
        sigaction(signalNumber, &action, &s_previousActions[signalNumber]);
}

} // namespace

void setReportTimeLimitSeconds(unsigned seconds)
{
    s_reportTimeLimitSeconds.store(seconds);
}

void installFaultHookOnce()
{
    static std::once_flag once;
    std::call_once(once, installFaultHook);
}

} // namespace execution_monitor_impl
