#pragma once

#include <QCoreApplication>

// The one application object of the benchmark program, made by whichever
// benchmark runs first: the queue's timers and the clients' network
// replies need it, and a process may hold only one.
inline void ensureBenchmarkApplication()
{
    static int argc = 1;
    static char name[] = "push_notification_sender_benchmarks";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
}
