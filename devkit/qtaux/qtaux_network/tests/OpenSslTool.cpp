/*
 * Starts openssl with the given arguments, feeds the input on its standard input, and collects the
 * exit code and both outputs.
 */
#include "OpenSslTool.h"

#include <QProcess>

OpenSslRun runOpenSsl(const QStringList &arguments, const QByteArray &input, int timeoutMs)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    OpenSslRun run;
    // If openssl does not start in time, run keeps finished false and exitCode -1.
    if (!process.waitForStarted(timeoutMs))
        return run;
    process.write(input);
    process.closeWriteChannel();
    run.finished = process.waitForFinished(timeoutMs);
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}
