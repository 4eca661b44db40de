/*
 * Runs websocket_peer.py under the system Python as a child process and turns each line it writes
 * to standard output into a Report. Standard output is buffered in m_output, so a line that
 * arrives in pieces is only taken once its line feed is there, and later lines wait for later
 * calls. next() and expectNothing() poll through test_support::waitUntil. finish() closes the
 * script's standard input, and the destructor calls it and then waits for the process to end.
 * Every problem is reported with ADD_FAILURE, which marks the test failed but lets it go on.
 */
#include "WebSocketPeer.h"

#include "test_support/WaitUntil.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Found beside this source file: the tests run from the build tree.
QString scriptPath()
{
    return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath()
        + QStringLiteral("/websocket_peer.py");
}

} // namespace

WebSocketPeer::WebSocketPeer(const QString &url, const QByteArray &cookieHeader, Pings pings)
{
    // Only standard output carries reports; the script's error output goes straight to the test's
    // own error output.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments {scriptPath(), url, QString::fromLatin1(cookieHeader)};
    if (pings == Pings::AnsweredAndReported)
        arguments.append(QStringLiteral("--report-pings"));
    // The Debian interpreter: it has the websockets package.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted())
        ADD_FAILURE() << "The WebSocket peer cannot be run (scripts/install-deps.sh installs "
                         "python3-websockets): "
                      << qPrintable(m_process.errorString());
}

WebSocketPeer::~WebSocketPeer()
{
    finish();
    // The peer gets up to 15 s to close the WebSocket and exit after its input was closed.
    test_support::waitUntil([this] { return m_process.state() == QProcess::NotRunning; }, 15000);
    if (m_process.state() != QProcess::NotRunning) {
        ADD_FAILURE() << "The WebSocket peer did not end";
        // Killed and waited for, so that the QProcess is not destroyed while its process still
        // runs.
        m_process.kill();
        m_process.waitForFinished();
    } else if (m_process.exitStatus() != QProcess::NormalExit || m_process.exitCode() != 0) {
        ADD_FAILURE() << "The WebSocket peer ended with code " << m_process.exitCode();
    }
}

void WebSocketPeer::finish()
{
    if (m_process.state() == QProcess::Running)
        m_process.closeWriteChannel();
}

std::optional<WebSocketPeer::Report> WebSocketPeer::takeReport()
{
    m_output.append(m_process.readAllStandardOutput());
    const qsizetype lineEnd = m_output.indexOf('\n');
    if (lineEnd < 0)
        return std::nullopt;
    // A line that is not a JSON object still gives a report, with empty strings and code 0, and it
    // is removed from the buffer like any other.
    const QJsonObject line = QJsonDocument::fromJson(m_output.left(lineEnd)).object();
    m_output.remove(0, lineEnd + 1);
    return Report {
        line.value(QLatin1String("event")).toString(), line.value(QLatin1String("text")).toString(),
        line.value(QLatin1String("code")).toInt(), line.value(QLatin1String("reason")).toString()};
}

std::optional<WebSocketPeer::Report> WebSocketPeer::next(int timeoutMs)
{
    std::optional<Report> report;
    test_support::waitUntil(
        [&] {
            // Asked again after it held: the report taken stays taken.
            if (!report)
                report = takeReport();
            // The wait also stops once the process has ended, so a peer that died does not make
            // the caller wait out the whole timeout.
            return report.has_value() || m_process.state() == QProcess::NotRunning;
        },
        timeoutMs);
    if (!report)
        report = takeReport(); // the last words of a peer that has just ended
    if (!report)
        ADD_FAILURE() << "The WebSocket peer reported nothing within " << timeoutMs << " ms"
                      << (m_process.state() == QProcess::NotRunning ? "; it has ended" : "");
    return report;
}

bool WebSocketPeer::expectNothing(int timeoutMs)
{
    std::optional<Report> report;
    test_support::waitUntil(
        [&] {
            // Unlike next(), a peer that has ended does not cut the wait short: the whole timeout
            // passes unless a report comes.
            if (!report)
                report = takeReport();
            return report.has_value();
        },
        timeoutMs);
    if (!report)
        return true;
    ADD_FAILURE() << "Expected nothing from the WebSocket peer but it reported "
                  << qPrintable(report->event) << ": " << qPrintable(report->text.left(200));
    return false;
}
