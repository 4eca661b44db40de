#pragma once

#include <QString>

// The crash callback of this program: the crash text goes out as a critical
// message of the logging category "crash", which the application logger turns
// into a crash report file.
class CoreCrashReporter
{
public:
    CoreCrashReporter() = delete;

    static void onCrashReport(const QString &crashText);
};
