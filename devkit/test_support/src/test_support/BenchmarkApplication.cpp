/*
 * Builds the program's QCoreApplication once, from static arguments that must outlive it. Every
 * call installs a handler that discards all log messages.
 */
#include "test_support/BenchmarkApplication.h"

#include <QCoreApplication>

#include <cerrno>

namespace test_support {

void ensureBenchmarkApplication()
{
    static int argc = 1;
    static char *argv[] = {program_invocation_short_name, nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace test_support
