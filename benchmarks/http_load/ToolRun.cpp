/*
 * Runs a program to its end with no input and returns its exit code and both outputs, killing it
 * on timeout. If the start fails, the defaults are returned.
 */
#include "ToolRun.h"

#include <QProcess>

ToolOutput runTool(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ToolOutput output;
    if (!process.waitForStarted(10000))
        return output;
    // Closing input means a program that reads standard input sees its end at once.
    process.closeWriteChannel();
    output.finished = process.waitForFinished(timeoutMs);
    if (!output.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    output.exitCode = process.exitCode();
    output.out = process.readAllStandardOutput();
    output.err = process.readAllStandardError();
    return output;
}
