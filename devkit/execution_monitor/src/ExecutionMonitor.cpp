#include "ExecutionMonitor.h"

#include "ExecutionMonitorCrashSimulatorWorkerThread.h"
#include "impl/CrashCallback.h"
#include "impl/ExecutionMonitorImpl.h"
#include "impl/ThreadCrashState.h"

#include <QDebug>

#include <exception>

int ExecutionMonitor::execute(const std::function<void()> &body)
{
    execution_monitor_impl::ThreadCrashState::ensureForCurrentThread();
    try {
        body();
        return 0;
    } catch (const std::exception &exception) {
        qCritical() << "std::exception: " << exception.what();
    } catch (...) {
        qCritical() << "Unexpected exception";
    }
    return 1;
}

void ExecutionMonitor::setCrashReportCallback(const CrashReportCallback &callback)
{
    execution_monitor_impl::crashCallback() = callback;
}

void ExecutionMonitor::endProcessOnFatalError(const QString &description)
{
    execution_monitor_impl::ExecutionMonitorImpl::onUnhandledException(description, nullptr);
}

// The fault is deliberate: the undefined-behaviour sanitizer lets it happen.
__attribute__((no_sanitize("null", "pointer-overflow"))) void
ExecutionMonitor::simulateCrashInCurrentThread()
{
    // The address comes from text at run time so the faulting read cannot be
    // proven invalid and optimised away.
    const quintptr tableAddress = QStringLiteral("0").toULongLong();
    const auto *table = reinterpret_cast<void *const volatile *>(tableAddress);
    qDebug() << table[2];
    std::abort(); // unreachable: the read above faults
}

void ExecutionMonitor::simulateCrashInNewThread()
{
    // Never deleted: the process ends with the thread.
    auto *thread = new ExecutionMonitorCrashSimulatorWorkerThread();
    thread->start(QThread::InheritPriority);
}
