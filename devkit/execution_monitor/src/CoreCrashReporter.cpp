/*
 * Logs the crash text unquoted as a critical message of the "crash" category.
 */
#include "CoreCrashReporter.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(crashCategory, "crash", QtDebugMsg)
}

void CoreCrashReporter::onCrashReport(const QString &crashText)
{
    qCCritical(crashCategory).noquote() << crashText;
}
