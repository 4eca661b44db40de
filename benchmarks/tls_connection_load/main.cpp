// Measures the server's TLS connections of logged-in clients on the loopback
// interface:
//   tls_connection_load [clients] [pings per client] [client threads] [--storm]
// e.g. tls_connection_load 10000 10 4
// starts the server in a child process (this program with "--serve") over a
// fresh storage with a user per client seeded through the engine, and pins
// the server to the first half of the cores, the clients to the other half.
// One client logs in first, so that the worker threads exist in the
// baseline; then the clients connect and log in, at most 100 at a time,
// each as its own user, and ping every 10 s as idle clients do. It reports
// the logins per second, the server's resident memory per idle logged-in
// client, and the frames per second through all of them (a ping is one
// frame in and one out).
// With --storm the server is then restarted on the same port and storage,
// and every client reconnects and logs in at once: it reports the time until
// the last is logged in and the server's CPU seconds for it, beside what the
// TLS handshakes and the password checks alone cost one core.
// For profiling the server: TLS_CONNECTION_LOAD_SERVER_WRAPPER runs it under
// a wrapper, e.g. "heaptrack -o /tmp/server", and
// TLS_CONNECTION_LOAD_HOLD_SECONDS keeps the clients idle that long after the
// memory is measured (a SIGKILL then leaves heaptrack with what they hold).

#include "ClientGroup.h"
#include "LoginServer.h"
#include "CpuPinning.h"
#include "FreedMemoryTrim.h"
#include "ProcessCpuTime.h"
#include "ResidentMemory.h"

#include "users/UserPassword.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int loginsInFlight = 100;
constexpr int stallMs = 60000;

struct Options
{
    int clients = 1000;
    int pings = 10;
    int threads = 4;
    bool isStorm = false;
};

Options parse(QStringList args)
{
    Options options;
    options.isStorm = args.removeAll(QStringLiteral("--storm")) > 0;
    if (options.isStorm)
        options.clients = 5000;
    if (args.size() > 1)
        options.clients = qMax(1, args.at(1).toInt());
    if (args.size() > 2)
        options.pings = qMax(0, args.at(2).toInt());
    if (args.size() > 3)
        options.threads = qMax(1, args.at(3).toInt());
    return options;
}

// Each end has a socket per client, and the default limit is often 1024.
void raiseOpenFileLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QThread::msleep(20);
}

template<typename Function>
auto onGroupThread(ClientGroup *group, Function function)
{
    decltype(function()) result {};
    QMetaObject::invokeMethod(group, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

// The server in its child process; it ends when its standard input closes.
class ServerProcess
{
public:
    // The cores are chosen by the parent before it pins itself: a child
    // inherits the parent's cores, and half of those would be the clients'.
    explicit ServerProcess(const QList<int> &cpus)
        : m_cpus(cpu_pinning::cpuListText(cpus))
    {
    }
    bool start(const QString &storageDir, int seededUsers, quint16 port)
    {
        QStringList command = qEnvironmentVariable("TLS_CONNECTION_LOAD_SERVER_WRAPPER")
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        command << QCoreApplication::applicationFilePath() << QStringLiteral("--serve") << storageDir
                << QString::number(seededUsers) << QString::number(port) << m_cpus;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(command.takeFirst(), command);
        // The wrapper may write lines of its own before the server's.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 300000 && m_process.waitForReadyRead(300000)) {
            while (m_process.canReadLine()) {
                const QList<QByteArray> started = m_process.readLine().trimmed().split(' ');
                if (started.size() == 3 && started.at(0) == "serving") {
                    m_port = quint16(started.at(1).toUInt());
                    m_pid = started.at(2).toLongLong();
                    return m_port != 0;
                }
            }
        }
        return false;
    }
    void stop()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
    }
    quint16 port() const { return m_port; }
    qint64 pid() const { return m_pid; }

private:
    QString m_cpus;
    QProcess m_process;
    quint16 m_port = 0;
    qint64 m_pid = 0;
};

class ClientThreads
{
public:
    // Users firstUser ... firstUser + count - 1, spread over the threads.
    ClientThreads(int firstUser, int count, int threadCount)
    {
        for (int t = 0; t < threadCount; ++t) {
            QList<int> numbers;
            for (int i = t; i < count; i += threadCount)
                numbers.append(firstUser + i);
            auto thread = std::make_unique<QThread>();
            auto *group = new ClientGroup(numbers);
            group->moveToThread(thread.get());
            QObject::connect(thread.get(), &QThread::finished, group, &QObject::deleteLater);
            thread->start();
            m_groups.push_back(group);
            m_threads.push_back(std::move(thread));
        }
    }
    ~ClientThreads()
    {
        for (auto &thread : m_threads) {
            thread->quit();
            thread->wait();
        }
    }
    void logIn(quint16 port, int maxInFlight)
    {
        const int perGroup = qMax(1, maxInFlight / int(m_groups.size()));
        for (ClientGroup *group : m_groups)
            QMetaObject::invokeMethod(group, [group, port, perGroup] { group->logIn(port, perGroup); });
    }
    void sendPings(int pingsPerClient)
    {
        for (ClientGroup *group : m_groups)
            QMetaObject::invokeMethod(group, [group, pingsPerClient] { group->sendPings(pingsPerClient); });
    }
    qint64 sum(int (ClientGroup::*count)() const) const
    {
        qint64 total = 0;
        for (ClientGroup *group : m_groups)
            total += onGroupThread(group, [group, count] { return (group->*count)(); });
        return total;
    }
    qint64 pongs() const
    {
        qint64 total = 0;
        for (ClientGroup *group : m_groups)
            total += onGroupThread(group, [group] { return group->pongCount(); });
        return total;
    }
    // Waits while logins progress; true when all count clients are logged in.
    bool waitForLogins(int count) const
    {
        qint64 last = -1;
        QElapsedTimer sinceProgress;
        sinceProgress.start();
        for (;;) {
            const qint64 loggedIn = sum(&ClientGroup::loggedInCount);
            if (loggedIn >= count)
                return true;
            if (loggedIn != last) {
                last = loggedIn;
                sinceProgress.restart();
            } else if (sinceProgress.elapsed() > stallMs) {
                return false;
            }
            QThread::msleep(20);
        }
    }

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<ClientGroup *> m_groups;
};

double pingFramesPerSecond(ClientThreads *clients, qint64 clientCount, int pingsPerClient)
{
    const qint64 start = clients->pongs();
    const qint64 expected = clientCount * pingsPerClient;
    QElapsedTimer timer;
    timer.start();
    clients->sendPings(pingsPerClient);
    qint64 received = 0;
    waitUntil([&] {
        received = clients->pongs() - start;
        return received >= expected;
    }, 120000);
    return 2.0 * double(received) * 1000.0 / double(qMax<qint64>(1, timer.elapsed()));
}

// What one core spends on a login's password check.
double passwordCheckMillis()
{
    const QString password = QString::fromLatin1(loginUserPassword);
    const QString stored = persistent_data_entities::UserPassword::storedFormOfPassword(password);
    constexpr int checks = 20;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < checks; ++i)
        persistent_data_entities::UserPassword::matchesPassword(password, stored);
    return double(timer.nsecsElapsed()) / 1e6 / checks;
}

// Operations per second of `openssl speed -mr` for one algorithm: the field
// at index of its first line that starts with prefix, e.g. for ECDSA
// "+F4:INDEX:BITS:SIGNS_PER_SECOND:VERIFIES_PER_SECOND".
double opensslSpeed(const QString &algorithm, const QByteArray &prefix, int index)
{
    QProcess speed;
    speed.start(QStringLiteral("openssl"),
                {QStringLiteral("speed"), QStringLiteral("-mr"), QStringLiteral("-seconds"),
                 QStringLiteral("2"), algorithm});
    if (!speed.waitForFinished(120000))
        return 0;
    for (const QByteArray &line : speed.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(':');
        if (line.startsWith(prefix) && fields.size() > index)
            return fields.at(index).toDouble();
    }
    return 0;
}

// A TLS 1.3 handshake costs the server one signature with its key and an
// X25519 key pair and agreement, two X25519 operations.
void printHandshakeCost(int clients, double serverCpuSeconds)
{
    const double signs = opensslSpeed(QStringLiteral("ecdsap256"), "+F4:", 3);
    const double agreements = opensslSpeed(QStringLiteral("ecdhx25519"), "+F5:", 3);
    const double passwordMillis = passwordCheckMillis();
    if (signs <= 0 || agreements <= 0) {
        std::printf("openssl speed gave no figures\n");
        return;
    }
    const double handshakeSeconds = clients * (1.0 / signs + 2.0 / agreements);
    const double passwordSeconds = clients * passwordMillis / 1000.0;
    std::printf("on one core: %.0f P-256 signatures/s, %.0f X25519 operations/s, so %.2f CPU-s "
                "for %d handshakes; a password check takes %.2f ms, so %.2f CPU-s for the logins; "
                "the server used %.2f CPU-s, %.1f times the two\n",
                signs, agreements, handshakeSeconds, clients, passwordMillis, passwordSeconds,
                serverCpuSeconds, serverCpuSeconds / (handshakeSeconds + passwordSeconds));
}

void reconnectStorm(ServerProcess *server, const QString &storageDir, ClientThreads *clients, int count)
{
    const quint16 port = server->port();
    server->stop();
    waitUntil([&] { return clients->sum(&ClientGroup::connectedCount) == 0; }, 60000);
    if (!server->start(storageDir, 0, port)) {
        std::fprintf(stderr, "The server did not start again\n");
        return;
    }
    const double cpuBefore = processCpuSeconds(server->pid());
    const qint64 droppedBefore = clients->sum(&ClientGroup::droppedCount);
    QElapsedTimer timer;
    timer.start();
    clients->logIn(port, count);
    const bool isComplete = clients->waitForLogins(count);
    const qint64 elapsed = timer.elapsed();
    const double cpuSeconds = processCpuSeconds(server->pid()) - cpuBefore;
    std::printf("reconnect storm after a restart: %lld of %d clients logged in again in %.2f s, "
                "server %.2f CPU-s, %lld connections dropped before their login and retried, "
                "%lld logins refused%s\n",
                (long long)clients->sum(&ClientGroup::loggedInCount), count, elapsed / 1000.0,
                cpuSeconds, (long long)(clients->sum(&ClientGroup::droppedCount) - droppedBefore),
                (long long)clients->sum(&ClientGroup::refusedCount), isComplete ? "" : " (stalled)");
    printHandshakeCost(count, cpuSeconds);
}

} // namespace

int main(int argc, char **argv)
{
    raiseOpenFileLimit();
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 5 && args.at(1) == QLatin1String("--serve")) {
        cpu_pinning::pinTo(cpu_pinning::parseCpuList(args.at(5)));
        tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
        // A line per connection and session would be most of the work.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
        return serveLogins(args.at(2), args.at(3).toInt(), quint16(args.at(4).toUInt()));
    }
    // The server on the first half of the cores, the clients on the other.
    ServerProcess server(cpu_pinning::defaultServerCpus());
    cpu_pinning::pinTo(cpu_pinning::defaultClientCpus());
    const Options options = parse(args);

    QTemporaryDir storageDir;
    if (!server.start(storageDir.path(), options.clients + 1, 0)) {
        std::fprintf(stderr, "The server did not start\n");
        return 1;
    }

    ClientThreads first(1, 1, 1);
    first.logIn(server.port(), 1);
    if (!first.waitForLogins(1)) {
        std::fprintf(stderr, "The first client could not log in\n");
        return 1;
    }
    QThread::msleep(1000);
    const qint64 before = load_support::residentKilobytes(server.pid());

    ClientThreads clients(2, options.clients, options.threads);
    const double cpuBefore = processCpuSeconds(server.pid());
    QElapsedTimer timer;
    timer.start();
    clients.logIn(server.port(), loginsInFlight);
    const bool isComplete = clients.waitForLogins(options.clients);
    const qint64 elapsed = timer.elapsed();
    const qint64 loggedIn = clients.sum(&ClientGroup::loggedInCount);
    std::printf("%lld of %d clients logged in, %.0f logins/s (%d at a time), server %.2f CPU-s%s\n",
                (long long)loggedIn, options.clients, double(loggedIn) * 1000.0 / double(qMax<qint64>(1, elapsed)),
                loginsInFlight, processCpuSeconds(server.pid()) - cpuBefore,
                isComplete ? "" : " (stalled)");
    QThread::msleep(3000);
    const qint64 after = load_support::residentKilobytes(server.pid());
    std::printf("server resident memory: %lld kB with 1 client, %lld kB with %lld more idle "
                "logged-in TLS clients: %.1f kB per client\n",
                (long long)before, (long long)after, (long long)loggedIn,
                double(after - before) / double(qMax<qint64>(1, loggedIn)));
    std::fflush(stdout);
    QThread::sleep(qEnvironmentVariableIntValue("TLS_CONNECTION_LOAD_HOLD_SECONDS"));
    if (options.pings > 0)
        std::printf("frames per second through %lld connections (%d pings each): %.0f\n",
                    (long long)loggedIn, options.pings,
                    pingFramesPerSecond(&clients, loggedIn, options.pings));
    std::fflush(stdout);
    if (options.isStorm)
        reconnectStorm(&server, storageDir.path(), &clients, options.clients);
    server.stop();
    return 0;
}
