/*
 * Turns a fault into the final crash report. It walks the stack from the given machine context and
 * wraps the frames, the description and the thread name into a fixed text. It passes that text to
 * the crash callback, or logs it when no callback is set, and then ends the process.
 */
#include "impl/ExecutionMonitorImpl.h"

#include "impl/CrashCallback.h"
#include "impl/ProcessTermination.h"
#include "impl/StackWalkerImplLinux.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

namespace execution_monitor_impl {

namespace {

// Caps the walk steps, so that a very deep or damaged stack still gives a report of bounded size.
constexpr int kMaxStackFrames = 150;

QString currentThreadName()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // The application's own thread is named "Main Thread"; any other thread goes by its object
    // name, which is empty if none was set.
    if (application && application->thread() == QThread::currentThread())
        return QStringLiteral("Main Thread");
    return QThread::currentThread()->objectName();
}

QString crashText(const QString &description, const QString &stackText)
{
    return QStringLiteral("Unable to continue because of a hardware or system error:\n\n")
        + QLatin1Char('"') + description + QStringLiteral("\"\n\n") + QStringLiteral("Thread: ")
        + currentThreadName() + QStringLiteral("\n\n") + QStringLiteral("Call stack:\n") + stackText
        + QStringLiteral("\n\n")
        + QStringLiteral("Sorry, but this error is unrecoverable, application will be closed.");
}

} // namespace

void ExecutionMonitorImpl::onUnhandledException(const QString &description, void *context)
{
    try {
        // A null context makes the walk start from the calling point, as in
        // endProcessOnFatalError.
        const StackWalkerImplLinux walker(static_cast<const ucontext_t *>(context));
        // No frames are skipped, and the walk takes at most kMaxStackFrames steps.
        const QString text = crashText(description, walker.stackText(0, kMaxStackFrames));
        if (crashCallback())
            crashCallback()(text);
        else
            qCritical() << text;
    } catch (...) {
        // The process ends below whatever went wrong while reporting.
    }
    // This is reached after a report and after a failed report alike, so a fault always ends with
    // kCrashExitStatus.
    terminateProcessImmediately();
}

} // namespace execution_monitor_impl
