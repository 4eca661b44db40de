#include "CurlTransfer.h"

#include "ResidentMemory.h"
#include "ToolRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int transferTimeoutSeconds = 900;
constexpr int sampleMillis = 50;

QStringList curlArguments(const QString &writeOut)
{
    return {QStringLiteral("-k"), QStringLiteral("-s"), QStringLiteral("-S"),
            QStringLiteral("-o"), QStringLiteral("/dev/null"),
            QStringLiteral("--max-time"), QString::number(transferTimeoutSeconds),
            QStringLiteral("-w"), writeOut};
}

// The write-out is "STATUS BYTES SECONDS".
TransferFigures figuresFrom(const QByteArray &out, bool curlEndedWell)
{
    const QList<QByteArray> fields = out.trimmed().split(' ');
    TransferFigures figures;
    if (fields.size() != 3)
        return figures;
    figures.statusCode = fields.at(0).toInt();
    figures.bytes = fields.at(1).toLongLong();
    figures.seconds = fields.at(2).toDouble();
    figures.ok = curlEndedWell && figures.statusCode != 0;
    return figures;
}

TransferFigures transfer(const QStringList &arguments)
{
    const ToolOutput output = runTool(QStringLiteral("curl"), arguments,
                                      (transferTimeoutSeconds + 10) * 1000);
    return figuresFrom(output.out, output.finished && output.exitCode == 0);
}

} // namespace

TransferFigures download(const QString &url)
{
    return transfer(curlArguments(QStringLiteral("%{http_code} %{size_download} %{time_total}"))
                    << url);
}

TransferFigures upload(const QString &url, const QString &filePath, const QStringList &headerLines)
{
    QStringList arguments = curlArguments(QStringLiteral("%{http_code} %{size_upload} %{time_total}"));
    for (const QString &line : headerLines)
        arguments << QStringLiteral("-H") << line;
    return transfer(arguments << QStringLiteral("-F") << QStringLiteral("file=@") + filePath << url);
}

ParallelDownloadFigures downloadInParallel(const QString &url, int count, qint64 bytesEach,
                                           qint64 serverPid)
{
    ParallelDownloadFigures figures;
    figures.residentBeforeKb = load_support::residentKilobytes(serverPid);
    figures.residentPeakKb = figures.residentBeforeKb;
    const QStringList arguments
            = curlArguments(QStringLiteral("%{http_code} %{size_download} %{time_total}"))
            << QStringLiteral("-r") << QStringLiteral("0-%1").arg(bytesEach - 1) << url;
    std::vector<std::unique_ptr<QProcess>> downloads;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        downloads.push_back(std::make_unique<QProcess>());
        downloads.back()->start(QStringLiteral("curl"), arguments);
    }
    const auto running = [&downloads] {
        return std::any_of(downloads.begin(), downloads.end(), [](const auto &process) {
            return process->state() != QProcess::NotRunning;
        });
    };
    while (running() && timer.elapsed() < transferTimeoutSeconds * 1000) {
        figures.residentPeakKb = qMax(figures.residentPeakKb,
                                      load_support::residentKilobytes(serverPid));
        QCoreApplication::processEvents(QEventLoop::AllEvents, sampleMillis);
        QThread::msleep(sampleMillis);
    }
    const double seconds = double(timer.elapsed()) / 1000.0;
    qint64 bytes = 0;
    for (const auto &process : downloads) {
        process->waitForFinished(5000);
        const TransferFigures one = figuresFrom(process->readAllStandardOutput(),
                                                process->exitCode() == 0);
        bytes += one.bytes;
        if (one.ok && one.bytes == bytesEach)
            ++figures.complete;
    }
    figures.megabytesPerSecond = double(bytes) / seconds / 1e6;
    QThread::msleep(1000);
    figures.residentAfterKb = load_support::residentKilobytes(serverPid);
    return figures;
}
