/*
 * Builds a wrk command line, runs it through runTool with a timeout of the run plus 60 s, and
 * parses wrk's text report with regular expressions. The request rate decides success; the 50th
 * and 99th latency percentiles and the error counts are then read from the same text.
 */
#include "WrkRun.h"

#include "ToolRun.h"

#include <QRegularExpression>

namespace {

// wrk's durations: a number and one of us, ms, s, m, h.
double millisFromText(const QString &number, const QString &unit)
{
    // An unknown unit maps to 0 and so gives 0 ms. For example, "2.50" with "ms" gives 2.5, and
    // "812.00" with "us" gives 0.812.
    static const QHash<QString, double> millisPerUnit{{QStringLiteral("us"), 0.001},
                                                      {QStringLiteral("ms"), 1.0},
                                                      {QStringLiteral("s"), 1000.0},
                                                      {QStringLiteral("m"), 60000.0},
                                                      {QStringLiteral("h"), 3600000.0}};
    return number.toDouble() * millisPerUnit.value(unit, 0);
}

double percentileMillis(const QString &text, const QString &percent)
{
    // Matches a line of the --latency distribution such as "   99%   12.34ms", anchored per line
    // by the multiline option; when no line matches, the result is 0.
    const QRegularExpression line(QStringLiteral("^\\s*%1%\\s+([0-9.]+)([a-z]+)\\s*$").arg(percent),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    return match.hasMatch() ? millisFromText(match.captured(1), match.captured(2)) : 0;
}

qint64 errorCount(const QString &text)
{
    qint64 errors = 0;
    const QRegularExpression socketErrors(QStringLiteral(
            "Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)"));
    const QRegularExpressionMatch socket = socketErrors.match(text);
    // Without the socket-error line no socket error is counted; with it, the four counts are
    // summed, so connect 0, read 3, write 0, timeout 2 gives 5.
    for (int i = 1; socket.hasMatch() && i <= 4; ++i)
        errors += socket.captured(i).toLongLong();
    const QRegularExpressionMatch statuses
            = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(text);
    if (statuses.hasMatch())
        errors += statuses.captured(1).toLongLong();
    return errors;
}

} // namespace

WrkFigures runWrk(const QString &url, int connections, bool newConnectionPerRequest, int seconds,
                  const QStringList &headers)
{
    // One connection gets one thread because wrk needs at least as many connections as threads;
    // more connections get two threads.
    QStringList arguments{QStringLiteral("-t"), QString::number(connections == 1 ? 1 : 2),
                          QStringLiteral("-c"), QString::number(connections),
                          QStringLiteral("-d"), QStringLiteral("%1s").arg(seconds),
                          QStringLiteral("--latency")};
    if (newConnectionPerRequest)
        arguments << QStringLiteral("-H") << QStringLiteral("Connection: close");
    for (const QString &header : headers)
        arguments << QStringLiteral("-H") << header;
    arguments << url;
    const ToolOutput output = runTool(QStringLiteral("wrk"), arguments, (seconds + 60) * 1000);
    const QString text = QString::fromUtf8(output.out);
    const QRegularExpressionMatch rate
            = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(text);
    WrkFigures figures;
    // On any failure the figures stay at zero with ok false, which callers print as "failed".
    figures.ok = output.finished && output.exitCode == 0 && rate.hasMatch();
    if (!figures.ok)
        return figures;
    figures.requestsPerSecond = rate.captured(1).toDouble();
    figures.p50Millis = percentileMillis(text, QStringLiteral("50"));
    figures.p99Millis = percentileMillis(text, QStringLiteral("99"));
    figures.errors = errorCount(text);
    return figures;
}
