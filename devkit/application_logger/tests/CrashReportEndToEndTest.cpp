/*
 * Crashes a guarded function in a child process and checks the crash report that process leaves
 * behind.
 */
#include "ApplicationLogger.h"
#include "CoreCrashReporter.h"
#include "ExecutionMonitor.h"

#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

TEST(CrashReportEndToEndDeathTest, GuardedFaultLeavesACrashReportFile)
{
    // Child and parent both resolve the same test-mode report folder.
    QStandardPaths::setTestModeEnabled(true);
    ApplicationLogger::instance()->deleteCrashReports();
    // The child must exit with code 7 and print writeCrashReport's path message on stderr.
    EXPECT_EXIT(
        {
            ExecutionMonitor::setCrashReportCallback(CoreCrashReporter::onCrashReport);
            ApplicationLogger::instance()->setSettings(
                ApplicationLoggerSettings(false, false, LogLevel::Debug, 0, 1, false, {}, {}));
            ExecutionMonitor::execute([] { ExecutionMonitor::simulateCrashInCurrentThread(); });
        },
        testing::ExitedWithCode(7), "Wrote new Crash Report by path:");

    // Back in the parent, exactly one report should exist, since older ones were deleted first.
    const QFileInfoList reports = ApplicationLogger::instance()->crashReportFiles();
    ASSERT_EQ(reports.size(), 1);
    QFile file(reports[0].filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains(QStringLiteral(
        "\r\n\r\nUnable to continue because of a hardware or system error:\n\n\"The thread tried "
        "to read from or write to a virtual address")));
    EXPECT_TRUE(content.contains(QStringLiteral("Thread: Main Thread\n\nCall stack:\n")));
    EXPECT_TRUE(content.endsWith(
        QStringLiteral("Sorry, but this error is unrecoverable, application will be closed.")));
    // Removes the report so later runs start empty.
    ApplicationLogger::instance()->deleteCrashReports();
}

} // namespace
