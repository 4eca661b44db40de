// Measures what hostile clients of the binary protocol cost the server, on
// the loopback interface:
//   binary_face_load ROW COUNT [SECONDS]
// e.g. binary_face_load client-frame 1000
// starts the server in a child process (this program with "--serve") over a
// fresh storage with COUNT users seeded through the engine, then COUNT
// clients from 127.0.0.1 do what ROW says, each over its own connection:
//   stranger-frame        never log in; each begins an 8 MiB frame, sends all
//                         of it but 4 KiB, then a byte every 20 s
//   stranger-small-frame  the same with a 64 KiB frame, the largest a
//                         stranger may send
//   client-frame          each logs in as its own user, then does the same
//                         with an 8 MiB frame
//   unread                never log in; each pipelines requests refused
//                         before a login and reads none of the answers
//   pinging               hand-shake, never log in, ping every 20 s
// It prints the server's resident memory before the clients connect, at the
// most and at a few points in SECONDS (95 by default), with the clients
// still connected at each point.

#include "Attacker.h"
#include "FreedMemoryTrim.h"
#include "LoginServer.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qint32 largestFrame = 8 * 1024 * 1024;
constexpr qint32 strangersFrame = 64 * 1024;
constexpr int startTimeoutMs = 600000;

struct Row
{
    Attacker::Kind kind;
    qint32 frameSize;
};

const std::map<QString, Row> rows {
        {QStringLiteral("stranger-frame"), {Attacker::Kind::StrangerFrame, largestFrame}},
        {QStringLiteral("stranger-small-frame"), {Attacker::Kind::StrangerFrame, strangersFrame}},
        {QStringLiteral("client-frame"), {Attacker::Kind::ClientFrame, largestFrame}},
        {QStringLiteral("unread"), {Attacker::Kind::UnreadAnswers, 0}},
        {QStringLiteral("pinging"), {Attacker::Kind::PingingStranger, 0}},
};

struct Server
{
    std::unique_ptr<QProcess> process;
    quint16 port = 0;
    qint64 pid = 0;
};

bool startServer(const QString &storageDir, int userCount, Server *server)
{
    server->process = std::make_unique<QProcess>();
    server->process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->process->start(QCoreApplication::applicationFilePath(),
                           {QStringLiteral("--serve"), storageDir, QString::number(userCount)});
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < startTimeoutMs) {
        if (!server->process->waitForReadyRead(1000) && server->process->state() != QProcess::Running)
            return false;
        const QList<QByteArray> words = server->process->readLine().trimmed().split(' ');
        if (words.size() == 3 && words[0] == "serving") {
            server->port = quint16(words[1].toUInt());
            server->pid = words[2].toLongLong();
            return true;
        }
    }
    return false;
}

int connectedCount(const std::vector<Attacker *> &attackers)
{
    int count = 0;
    for (const Attacker *attacker : attackers)
        count += attacker->isConnected() ? 1 : 0;
    return count;
}

int measure(const QString &rowName, int count, int seconds)
{
    const Row row = rows.at(rowName);
    QTemporaryDir storage;
    Server server;
    if (!startServer(storage.path(), row.kind == Attacker::Kind::ClientFrame ? count : 0, &server)) {
        std::fprintf(stderr, "The server did not start.\n");
        return 1;
    }
    // One client first, so that the worker threads exist in the baseline.
    {
        Attacker warmUp(Attacker::Kind::PingingStranger, 0, 0, nullptr);
        warmUp.start(server.port);
        QElapsedTimer warming;
        warming.start();
        while (warming.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QThread::msleep(1000);
    const qint64 baselineKb = load_support::residentKilobytes(server.pid);
    std::printf("%s x %d: server resident before %lld MiB\n", qPrintable(rowName), count,
                static_cast<long long>(baselineKb / 1024));

    std::vector<Attacker *> attackers;
    for (int i = 1; i <= count; ++i) {
        attackers.push_back(new Attacker(row.kind, i, row.frameSize, qApp));
        attackers.back()->start(server.port);
    }
    qint64 mostKb = baselineKb;
    qint64 mostAtMillis = 0;
    QElapsedTimer clock;
    clock.start();
    int nextReport = 0;
    const int reportSeconds[] = {10, 30, 60, 90, seconds};
    while (clock.elapsed() < qint64(seconds) * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        const qint64 kb = load_support::residentKilobytes(server.pid);
        if (kb > mostKb) {
            mostKb = kb;
            mostAtMillis = clock.elapsed();
        }
        while (nextReport < int(std::size(reportSeconds)) && reportSeconds[nextReport] <= seconds
               && clock.elapsed() >= qint64(reportSeconds[nextReport]) * 1000) {
            std::printf("  at %3d s: resident %lld MiB (+%lld), %d of %d connected\n",
                        reportSeconds[nextReport], static_cast<long long>(kb / 1024),
                        static_cast<long long>((kb - baselineKb) / 1024), connectedCount(attackers),
                        count);
            std::fflush(stdout);
            ++nextReport;
        }
    }
    std::printf("  most: resident %lld MiB (+%lld) at %.1f s\n", static_cast<long long>(mostKb / 1024),
                static_cast<long long>((mostKb - baselineKb) / 1024), double(mostAtMillis) / 1000);
    for (Attacker *attacker : attackers)
        delete attacker;
    server.process->closeWriteChannel();
    server.process->waitForFinished(30000);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
    const QStringList args = application.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--serve")) {
        // As the program does.
        tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
        return serveLogins(args[2], args[3].toInt(), 0);
    }
    if (args.size() < 3 || !rows.count(args[1])) {
        std::fprintf(stderr, "usage: binary_face_load stranger-frame|stranger-small-frame|"
                             "client-frame|unread|pinging COUNT [SECONDS]\n");
        return 2;
    }
    return measure(args[1], args[2].toInt(), args.size() > 3 ? args[3].toInt() : 95);
}
