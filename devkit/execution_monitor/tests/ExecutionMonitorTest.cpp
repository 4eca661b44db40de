#include "ExecutionMonitor.h"
#include "MonitoredThread.h"
#include "impl/FaultDescription.h"
#include "impl/FaultHook.h"
#include "impl/StackFrame.h"
#include "impl/StackWalkerImplLinux.h"

#include "test_support/LogCapturingTest.h"
#include "test_support/QtPrinters.h"
#include "test_support/Sanitizers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include <unistd.h>

// Outside any anonymous namespace so that the crash report can name them.
// The faults are deliberate: the undefined-behaviour sanitizer lets them
// happen, and their results go to a volatile sink so that no optimiser may
// drop the call whose result nobody reads.
volatile int crashTestSink = 0;

__attribute__((noinline, no_sanitize("integer-divide-by-zero"))) int crashTestDivide(int dividend,
                                                                                     int divisor)
{
    return dividend / divisor;
}
// The line of the division above.
constexpr int crashTestDivideLine = __LINE__ - 3;

// Each call takes a whole kilobyte of stack: the byte it touches depends on
// the depth, so the compiler cannot shrink the array to the one byte used
// (clang 19 kept eight bytes of it). The stack then runs out within ten
// thousand calls, long before ThreadSanitizer's own record of the calls
// overflows at 65536 of them, which no fault handler survives.
__attribute__((noinline)) int crashTestRecurse(int depth)
{
    volatile char frame[1024];
    const unsigned index = unsigned(depth) % sizeof(frame);
    frame[index] = char(depth);
    if (depth == 0)
        return frame[index];
    return crashTestRecurse(depth - 1) + frame[index];
}

namespace {

using test_support::LogCapturingTest;

constexpr int kCrashExitStatus = 7;

// The handler before the monitor's is the system's, or a sanitizer's, which
// reports the fault and exits with its own status (1 for AddressSanitizer,
// 66 for ThreadSanitizer).
#if defined(HALVEX_ADDRESS_SANITIZER)
const auto systemEndsTheProcessOnAFault = testing::ExitedWithCode(1);
const char *const systemFaultReport = "AddressSanitizer: SEGV";
#elif defined(HALVEX_THREAD_SANITIZER)
const auto systemEndsTheProcessOnAFault = testing::ExitedWithCode(66);
const char *const systemFaultReport = "ThreadSanitizer: SEGV";
#else
const auto systemEndsTheProcessOnAFault = testing::KilledBySignal(SIGSEGV);
const char *const systemFaultReport = "";
#endif

// Crash reports go to standard error, unquoted, where the death test reads them.
void reportToStandardError()
{
    ExecutionMonitor::setCrashReportCallback([](const QString &crashText) {
        std::fputs(crashText.toUtf8().constData(), stderr);
        std::fflush(stderr);
    });
}

class ExecutionMonitorTest : public LogCapturingTest
{
};

TEST_F(ExecutionMonitorTest, EscapingExceptionsAreLoggedAndTheCallReturnsOne)
{
    EXPECT_EQ(ExecutionMonitor::execute([] {}), 0);

    EXPECT_EQ(ExecutionMonitor::execute([] { throw std::runtime_error("boom"); }), 1);
    EXPECT_EQ(ExecutionMonitor::execute([] { throw 42; }), 1);

    const auto lines = logs().linesOfType(QtCriticalMsg);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text, QStringLiteral("std::exception:  boom"));
    EXPECT_EQ(lines[1].text, QStringLiteral("Unexpected exception"));
}

TEST_F(ExecutionMonitorTest, NestedCallsKeepTheThreadGuarded)
{
    int outer = ExecutionMonitor::execute([] {
        EXPECT_EQ(ExecutionMonitor::execute([] { throw std::logic_error("inner"); }), 1);
        throw std::logic_error("outer");
    });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(criticalCountStartingWith(QStringLiteral("std::exception:")), 2);
}

TEST(ExecutionMonitorDeathTest, IntegerDivisionByZeroOnTheMainThreadIsReported)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            volatile int zero = 0;
            ExecutionMonitor::execute([&] { crashTestSink = crashTestDivide(1, zero); });
        },
        testing::ExitedWithCode(kCrashExitStatus),
        "^Unable to continue because of a hardware or system error:\n\n"
        "\"The thread tried to divide an integer value by an integer divisor of zero.\"\n\n"
        "Thread: Main Thread\n\n"
        "Call stack:\n[^\n]* - crashTestDivide\\(int, int\\), line: "
            + std::to_string(crashTestDivideLine)
            + "\n.*"
              "\n\nSorry, but this error is unrecoverable, application will be closed.$");
}

// The walker as the fault hook uses it, over the context of a real fault.
void printFaultingFrame(int, siginfo_t *, void *context)
{
    const execution_monitor_impl::StackWalkerImplLinux walker(
        static_cast<const ucontext_t *>(context));
    const QList<execution_monitor_impl::StackFrame> frames = walker.walk(0, 1);
    if (!frames.isEmpty()) {
        std::fprintf(stderr, "%s:%d %s", qPrintable(QFileInfo(frames[0].fileName).fileName()),
                     frames[0].lineNumber, qPrintable(frames[0].symbolName));
    }
    _exit(kCrashExitStatus);
}

TEST(ExecutionMonitorDeathTest, FaultingFrameHoldsTheSourceFileAndLine)
{
    EXPECT_EXIT(
        {
            struct sigaction action
            {
            };
            action.sa_sigaction = printFaultingFrame;
            action.sa_flags = SA_SIGINFO;
            sigaction(SIGFPE, &action, nullptr);
            volatile int zero = 0;
            crashTestSink = crashTestDivide(1, zero);
        },
        testing::ExitedWithCode(kCrashExitStatus),
        "^ExecutionMonitorTest.cpp:" + std::to_string(crashTestDivideLine)
            + " crashTestDivide\\(int, int\\)$");
}

TEST(ExecutionMonitorDeathTest, NullReadIsReportedWithoutCallbackThroughTheLog)
{
    EXPECT_EXIT(ExecutionMonitor::execute([] { ExecutionMonitor::simulateCrashInCurrentThread(); }),
                testing::ExitedWithCode(kCrashExitStatus),
                "does not have appropriate access to.*ExecutionMonitor::"
                "simulateCrashInCurrentThread");
}

TEST(ExecutionMonitorDeathTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            ExecutionMonitor::execute([] { crashTestSink = crashTestRecurse(INT_MAX); });
        },
        testing::ExitedWithCode(kCrashExitStatus),
        "\"The thread used up its stack.\".*Call stack:\n[^\n]*crashTestRecurse\\(int\\)");
}

TEST(ExecutionMonitorDeathTest, AbortIsReported)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            ExecutionMonitor::execute([] { std::abort(); });
        },
        testing::ExitedWithCode(kCrashExitStatus), "\"The program aborted itself.\"");
}

TEST(ExecutionMonitorDeathTest, AHangingReportStillEndsTheProcess)
{
    EXPECT_EXIT(
        {
            execution_monitor_impl::setReportTimeLimitSeconds(1);
            // As if the fault had struck inside the allocator: the report never finishes.
            ExecutionMonitor::setCrashReportCallback([](const QString &) {
                for (;;)
                    pause();
            });
            ExecutionMonitor::execute([] { ExecutionMonitor::simulateCrashInCurrentThread(); });
        },
        testing::KilledBySignal(SIGALRM), "");
}

TEST(ExecutionMonitorDeathTest, FaultOutsideAGuardedCallIsLeftToTheSystem)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            ExecutionMonitor::execute([] {}); // installs the process-wide hook
            std::thread([] { ExecutionMonitor::simulateCrashInCurrentThread(); }).join();
        },
        systemEndsTheProcessOnAFault, systemFaultReport);
}

TEST(ExecutionMonitorDeathTest, CrashInNewThreadNamesTheThread)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            ExecutionMonitor::simulateCrashInNewThread();
            QThread::sleep(30);
        },
        testing::ExitedWithCode(kCrashExitStatus),
        "Thread: ExecutionMonitorCrashSimulatorWorkerThread\n");
}

TEST(ExecutionMonitorDeathTest, MonitoredThreadRunsItsEventLoopGuarded)
{
    EXPECT_EXIT(
        {
            reportToStandardError();
            MonitoredThread thread;
            thread.start();
            QObject receiver;
            receiver.moveToThread(&thread);
            static volatile int zero = 0;
            QMetaObject::invokeMethod(&receiver, [] { crashTestSink = crashTestDivide(1, zero); });
            thread.wait();
        },
        testing::ExitedWithCode(kCrashExitStatus), "Thread: MonitoredThread\n");
}

TEST(FaultDescriptionTest, SignalsAndCodesMapToTheirTexts)
{
    using execution_monitor_impl::faultDescription;
    struct Case
    {
        int signalNumber;
        int signalCode;
        bool isStackOverflow;
        const char *startOfText;
    };
    const Case cases[] = {
        {SIGSEGV, SEGV_MAPERR, false, "The thread tried to read from or write to"},
        {SIGSEGV, SEGV_ACCERR, true, "The thread used up its stack."},
        {SIGFPE, FPE_INTDIV, false, "The thread tried to divide an integer value"},
        {SIGFPE, FPE_FLTDIV, false, "The thread tried to divide a floating-point value"},
        {SIGFPE, FPE_FLTINV, false, "Invalid floating-point operation."},
        {SIGBUS, BUS_ADRALN, false, "The thread tried to read or write data that is misaligned"},
        {SIGBUS, BUS_ADRERR, false, "The thread tried to access a page that was not present"},
        {SIGILL, ILL_PRVOPC, false, "The thread tried to execute an instruction whose operation"},
        {SIGILL, ILL_ILLOPC, false, "The thread tried to execute an invalid instruction."},
        {SIGABRT, SI_TKILL, true, "The program aborted itself."},
        {SIGTRAP, 0, false, "Unknown exception."},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(faultDescription(c.signalNumber, c.signalCode, c.isStackOverflow)
                        .startsWith(QLatin1String(c.startOfText)))
            << c.signalNumber << " " << c.signalCode;
    }
}

// A function of this file that the dynamic linker cannot name.
__attribute__((noinline)) QList<execution_monitor_impl::StackFrame> walkFromHere(int *callLine)
{
    const execution_monitor_impl::StackWalkerImplLinux walker;
    *callLine = __LINE__ + 1;
    QList<execution_monitor_impl::StackFrame> frames = walker.walk(0, 150);
    return frames;
}

TEST(StackWalkerTest, FramesNameTheirSourceLineWhereTheModuleHasLineTables)
{
    int callLine = 0;
    const QList<execution_monitor_impl::StackFrame> frames = walkFromHere(&callLine);
    ASSERT_GE(frames.size(), 2);
    // Local to this file, so named from the symbol table rather than by the dynamic linker.
    EXPECT_TRUE(frames[0].symbolName.startsWith("(anonymous namespace)::walkFromHere(int*)"))
        << qPrintable(frames[0].symbolName);
    EXPECT_EQ(QFileInfo(frames[0].fileName).fileName(), "ExecutionMonitorTest.cpp");
    EXPECT_EQ(frames[0].lineNumber, callLine);
    EXPECT_TRUE(frames[0].toString().endsWith(", line: " + QString::number(callLine)));
    EXPECT_EQ(QFileInfo(frames[1].fileName).fileName(), "ExecutionMonitorTest.cpp");

    // The C library of the system comes without line tables.
    const auto inLibc = std::find_if(frames.begin(), frames.end(), [](const auto &frame) {
        return QFileInfo(frame.moduleName).fileName().startsWith("libc.so");
    });
    ASSERT_NE(inLibc, frames.end());
    EXPECT_TRUE(inLibc->fileName.isEmpty());
    EXPECT_EQ(inLibc->lineNumber, 0);
}

TEST(StackFrameTest, TextShowsWhatTheLookupsFound)
{
    using execution_monitor_impl::StackFrame;
    struct Case
    {
        StackFrame frame;
        QString expected;
    };
    const QList<Case> cases = {
        {{0x1234, {}, {}, {}, 0}, "0x00001234()"},
        {{0x7f0012345678, {}, {}, {}, 0}, "0x00007f0012345678()"},
        {{0x1234, "f()", "/usr/lib/libx.so", {}, 0}, "/usr/lib/libx.so - f()"},
        {{0x1234, "f()", "/bin/a", "a.cpp", 12}, "/bin/a - f(), line: 12"},
        {{0x1234, {}, "/bin/a", {}, 0}, "/bin/a - 0x00001234()"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.frame.toString(), c.expected);
}

} // namespace
