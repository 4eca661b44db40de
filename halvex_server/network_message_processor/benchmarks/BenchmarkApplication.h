#pragma once

#include <QCoreApplication>

// The one application object of the benchmark program, made by whichever
// benchmark runs first; log lines are dropped, since they would be measured.
inline void ensureBenchmarkApplication()
{
    static int argc = 1;
    static char name[] = "network_message_processor_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
