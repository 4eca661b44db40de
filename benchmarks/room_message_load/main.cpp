// Measures the main road of a chat message under load, on the loopback
// interface:
//   room_message_load [members] [posters] [rates] [seconds per rate] [client threads]
//                     [binary|websocket] [--server-cpus=LIST] [--client-cpus=LIST] [--presence]
// e.g. room_message_load 1000,5000,10000 10 100,300,1000 5 4 binary --server-cpus=0-3
// For each room size in turn it starts the server in a child process (this
// program with "--serve") over a fresh storage, with the members, their one
// room and an ECDSA P-256 certificate seeded through the engine. Every member
// logs in and follows the room's events: with "binary" (the default) over its
// own TLS connection of the binary protocol, with "websocket" as a Web API
// client, logged in by POST /api/v1/login and following /api/v1/events with
// its session cookie (the posters also log in over the binary protocol,
// through which they post). With "binary" every member then fetches the room
// with its member list, as a client does when it opens the room (the join);
// with --presence each also asks for the presence of every user he may see,
// as a client does after its login.
// The posters post into the room at each total rate in turn, and every member
// measures the delay from post to event (the TextMessageCreatedEvent or the
// WebSocket frame).
// The server and the load program run on separate cores, by default the
// first half of the cores for the server and the rest for the program. It
// prints the time and the server's CPU seconds of the login and the join,
// the server's resident memory before the login, after it, after the join
// and after the posts, and for each rate the copies delivered per second,
// p50/p90/p99/max of the delays, the copies lost and the server's CPU
// seconds per 1,000 copies; then the first rate whose p99 passes 50 ms.
// ROOM_LOAD_SERVER_WRAPPER names a program to run the server under (a
// profiler); the CPU and memory figures are then those of its process.
// ROOM_LOAD_DEPARTMENTS=N also puts every member into one of N smaller rooms
// beside the measured one, as department rooms beside an everyone room.
// ROOM_LOAD_HOLD_SECONDS keeps the members logged in and idle that long after
// the join's memory is measured (a SIGKILL of the server then leaves a heap
// profiler with what the members hold).

#include "CpuPinning.h"
#include "FreedMemoryTrim.h"
#include "LoadServer.h"
#include "MemberGroup.h"
#include "ProcessCpuTime.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr qint64 p99LimitMicros = 50000;
// After posting, the events still under way are awaited until none has
// arrived for this long.
constexpr int quietMs = 1500;
constexpr int maxDrainMs = 60000;
// A 10,000-member room takes minutes to seed, log in and join on a slow machine.
constexpr int maxStartMs = 600000;
constexpr int maxPhaseMs = 600000;
// How long after the join the server is given to hand its memory back.
constexpr int settleMs = 3000;

void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QThread::msleep(20);
}

template<typename Function>
auto onGroupThread(MemberGroup *group, Function function)
{
    decltype(function()) result{};
    QMetaObject::invokeMethod(group, [&] { result = function(); }, Qt::BlockingQueuedConnection);
    return result;
}

qint64 percentile(std::vector<qint64> &values, double fraction)
{
    if (values.empty())
        return -1;
    const size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
    std::nth_element(values.begin(), values.begin() + qint64(index), values.end());
    return values[index];
}

struct Options
{
    QList<int> roomSizes{1000};
    int posters = 10;
    QList<int> rates{100, 300, 1000};
    int seconds = 5;
    int threads = 4;
    EventTransport transport = EventTransport::Binary;
    bool askPresence = false;
    QList<int> serverCpus = cpu_pinning::defaultServerCpus();
    QList<int> clientCpus = cpu_pinning::defaultClientCpus();
};

QList<int> parseNumbers(const QString &text)
{
    QList<int> numbers;
    for (const QString &number : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        numbers.append(number.toInt());
    return numbers;
}

// Positional arguments as before; the cores as named options anywhere.
bool parse(const QStringList &arguments, Options *options)
{
    QStringList args;
    for (const QString &arg : arguments) {
        if (arg.startsWith(QLatin1String("--server-cpus=")))
            options->serverCpus = cpu_pinning::parseCpuList(arg.section(QLatin1Char('='), 1));
        else if (arg.startsWith(QLatin1String("--client-cpus=")))
            options->clientCpus = cpu_pinning::parseCpuList(arg.section(QLatin1Char('='), 1));
        else if (arg == QLatin1String("--presence"))
            options->askPresence = true;
        else
            args.append(arg);
    }
    if (args.size() > 1)
        options->roomSizes = parseNumbers(args.at(1));
    if (args.size() > 2)
        options->posters = qMax(1, args.at(2).toInt());
    if (args.size() > 3)
        options->rates = parseNumbers(args.at(3));
    if (args.size() > 4)
        options->seconds = args.at(4).toInt();
    if (args.size() > 5)
        options->threads = qMax(1, args.at(5).toInt());
    if (args.size() > 6 && args.at(6) == QLatin1String("websocket"))
        options->transport = EventTransport::WebSocket;
    const bool areSizesValid = !options->roomSizes.isEmpty()
            && std::all_of(options->roomSizes.cbegin(), options->roomSizes.cend(),
                           [](int size) { return size > 0; });
    if (!areSizesValid || options->serverCpus.isEmpty() || options->clientCpus.isEmpty()) {
        std::fprintf(stderr, "Room sizes and core lists must not be empty\n");
        return false;
    }
    return true;
}

// The server's resident memory and CPU time at one moment.
struct ServerFigures
{
    qint64 residentKilobytes = -1;
    double cpuSeconds = -1;

    static ServerFigures of(qint64 pid)
    {
        return {load_support::residentKilobytes(pid), processCpuSeconds(pid)};
    }
};

class RoomRun
{
public:
    RoomRun(const Options &options, int members, qint64 serverPid, quint16 port, qint64 roomId)
        : m_options(options)
        , m_members(members)
        , m_posters(qBound(1, options.posters, members))
        , m_serverPid(serverPid)
        , m_port(port)
        , m_roomId(roomId)
        , m_idle(ServerFigures::of(serverPid))
    {
    }

    ~RoomRun()
    {
        for (auto &thread : m_threads) {
            thread->quit();
            thread->wait();
        }
    }

    void logIn();
    void join();
    // The first rate whose p99 passed the limit, or -1.
    int post();

private:
    int sumOverGroups(const std::function<int(MemberGroup *)> &figure) const
    {
        int sum = 0;
        for (MemberGroup *group : m_groups)
            sum += onGroupThread(group, [&] { return figure(group); });
        return sum;
    }
    double kilobytesPerMemberAboveIdle(qint64 kilobytes) const
    {
        return double(kilobytes - m_idle.residentKilobytes) / m_members;
    }
    // The p99 delay at the rate, in microseconds; -1 when nothing arrived.
    qint64 postAt(int rate);

    const Options &m_options;
    int m_members;
    int m_posters;
    // Those whose login succeeded: the ones the join and the posts count on.
    int m_readyMembers = 0;
    qint64 m_serverPid;
    quint16 m_port;
    qint64 m_roomId;
    ServerFigures m_idle;
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<MemberGroup *> m_groups;
};

void RoomRun::logIn()
{
    QElapsedTimer phase;
    phase.start();
    // Members spread over the threads; the posters first, spread as well.
    for (int t = 0; t < m_options.threads; ++t) {
        QList<int> numbers;
        int posters = 0;
        for (int number = t + 1; number <= m_members; number += m_options.threads) {
            numbers.append(number);
            if (number <= m_posters)
                ++posters;
        }
        auto thread = std::make_unique<QThread>();
        auto *group = new MemberGroup(m_port, m_roomId, numbers, posters, m_options.transport);
        group->moveToThread(thread.get());
        QObject::connect(thread.get(), &QThread::finished, group, &QObject::deleteLater);
        thread->start();
        QMetaObject::invokeMethod(group, [group] { group->connectAndLogIn(); });
        m_groups.push_back(group);
        m_threads.push_back(std::move(thread));
    }
    const auto ready = [this] { return sumOverGroups([](MemberGroup *g) { return g->readyCount(); }); };
    const auto failed = [this] { return sumOverGroups([](MemberGroup *g) { return g->failedCount(); }); };
    waitUntil([&] { return ready() + failed() >= m_members; }, maxPhaseMs);
    const double seconds = double(phase.elapsed()) / 1000;
    const ServerFigures loggedIn = ServerFigures::of(m_serverPid);
    m_readyMembers = ready();
    std::printf("login: %d of %d members logged in and following the room over %s (%d failed) in "
                "%.1f s, "
                "server %.1f CPU-s; server resident memory %lld kB before the login, %lld kB after "
                "it (%.1f kB per member)\n",
                m_readyMembers, m_members,
                m_options.transport == EventTransport::WebSocket ? "WebSockets" : "the binary protocol",
                failed(), seconds, loggedIn.cpuSeconds - m_idle.cpuSeconds, (long long)m_idle.residentKilobytes,
                (long long)loggedIn.residentKilobytes,
                kilobytesPerMemberAboveIdle(loggedIn.residentKilobytes));
    std::fflush(stdout);
}

void RoomRun::join()
{
    if (m_options.transport != EventTransport::Binary) {
        std::printf("join: only the binary clients fetch the room\n");
        return;
    }
    const ServerFigures before = ServerFigures::of(m_serverPid);
    QElapsedTimer phase;
    phase.start();
    const bool askPresence = m_options.askPresence;
    for (MemberGroup *group : m_groups)
        QMetaObject::invokeMethod(group, [group, askPresence] { group->fetchRoom(askPresence); });
    const auto fetched = [this] {
        return sumOverGroups([](MemberGroup *g) { return g->roomFetchedCount(); });
    };
    const auto presenceAnswered = [this] {
        return sumOverGroups([](MemberGroup *g) { return g->presenceAnsweredCount(); });
    };
    waitUntil([&] {
        return fetched() >= m_readyMembers && (!askPresence || presenceAnswered() >= m_readyMembers);
    }, maxPhaseMs);
    const double seconds = double(phase.elapsed()) / 1000;
    const ServerFigures joined = ServerFigures::of(m_serverPid);
    const int listed = onGroupThread(m_groups.front(), [group = m_groups.front()] {
        return group->fetchedMemberCount();
    });
    QThread::msleep(settleMs);
    const qint64 settledKilobytes = load_support::residentKilobytes(m_serverPid);
    QByteArray presence;
    if (askPresence)
        presence = " and " + QByteArray::number(presenceAnswered()) + " the presence of their room mates";
    std::printf("join: %d of %d members fetched the room (an answer lists %d members)%s in %.1f s, "
                "server %.1f CPU-s; server resident memory %lld kB after the join (%.1f kB per "
                "member above the idle server), %lld kB %d s later (%.1f kB per member)\n",
                fetched(), m_members, listed, presence.constData(), seconds,
                joined.cpuSeconds - before.cpuSeconds,
                (long long)joined.residentKilobytes,
                kilobytesPerMemberAboveIdle(joined.residentKilobytes), (long long)settledKilobytes,
                settleMs / 1000, kilobytesPerMemberAboveIdle(settledKilobytes));
    std::fflush(stdout);
}

int RoomRun::post()
{
    for (int rate : m_options.rates) {
        const qint64 p99 = postAt(rate);
        if (p99 > p99LimitMicros || p99 < 0)
            return rate;
    }
    return -1;
}

qint64 RoomRun::postAt(int rate)
{
    const ServerFigures before = ServerFigures::of(m_serverPid);
    for (MemberGroup *group : m_groups) {
        const int posters = onGroupThread(group, [group] { return group->posterCount(); });
        const double groupRate = double(rate) * posters / m_posters;
        const int durationMs = m_options.seconds * 1000;
        QMetaObject::invokeMethod(group, [group, groupRate, durationMs] {
            group->post(groupRate, durationMs);
        });
    }
    const qint64 startNanos = steadyNanos();
    QElapsedTimer run;
    run.start();
    QThread::msleep(m_options.seconds * 1000);
    const auto deliveries = [this] {
        qint64 count = 0;
        for (MemberGroup *group : m_groups)
            count += onGroupThread(group, [group] { return group->deliveryCount(); });
        return count;
    };
    // Until no event has arrived for a while.
    for (qint64 last = -1, now = deliveries(); now != last && run.elapsed() < maxDrainMs;
         now = deliveries()) {
        last = now;
        QThread::msleep(quietMs);
    }
    const ServerFigures after = ServerFigures::of(m_serverPid);
    MemberGroup::Results total;
    std::vector<MemberGroup::Results> groupResults;
    for (MemberGroup *group : m_groups) {
        groupResults.push_back(onGroupThread(group, [group] { return group->takeResults(); }));
        const MemberGroup::Results &results = groupResults.back();
        total.posts += results.posts;
        total.deliveries += results.deliveries;
        total.lastDeliveryNanos = qMax(total.lastDeliveryNanos, results.lastDeliveryNanos);
    }
    std::vector<qint64> delaysMicros;
    delaysMicros.reserve(size_t(total.deliveries));
    for (const MemberGroup::Results &results : groupResults)
        delaysMicros.insert(delaysMicros.end(), results.delaysMicros.cbegin(),
                            results.delaysMicros.cend());
    const qint64 expected = total.posts * m_readyMembers;
    const qint64 p50 = percentile(delaysMicros, 0.50);
    const qint64 p90 = percentile(delaysMicros, 0.90);
    const qint64 p99 = percentile(delaysMicros, 0.99);
    const qint64 max = delaysMicros.empty()
            ? -1
            : *std::max_element(delaysMicros.cbegin(), delaysMicros.cend());
    std::printf("rate %d posts/s: %lld posts, %lld of %lld copies delivered (%lld lost), %.0f "
                "copies/s, p50 %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms, server %.5f CPU-s "
                "per 1,000 copies, server resident memory %lld kB\n",
                rate, (long long)total.posts, (long long)total.deliveries, (long long)expected,
                (long long)(expected - total.deliveries),
                double(total.deliveries) * 1e9
                        / double(qMax<qint64>(1, total.lastDeliveryNanos - startNanos)),
                p50 / 1000.0, p90 / 1000.0, p99 / 1000.0, max / 1000.0,
                (after.cpuSeconds - before.cpuSeconds) * 1000 / double(qMax<qint64>(1, total.deliveries)),
                (long long)after.residentKilobytes);
    std::fflush(stdout);
    return p99;
}

// One room size: the server from its start to its end.
int runRoom(const QString &program, const Options &options, int members)
{
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList command{program, QStringLiteral("--serve"), QString::number(members),
                        cpu_pinning::cpuListText(options.serverCpus)};
    // A profiler that runs the server, e.g. "heaptrack -o /tmp/join".
    command = qEnvironmentVariable("ROOM_LOAD_SERVER_WRAPPER").split(QLatin1Char(' '), Qt::SkipEmptyParts)
            + command;
    server.start(command.first(), command.mid(1));
    // The port and the room id, after whatever a wrapper prints first.
    QList<QByteArray> started;
    while (started.size() != 2 || started.first().toUInt() == 0) {
        if (!server.canReadLine() && !server.waitForReadyRead(maxStartMs)) {
            std::fprintf(stderr, "The server did not start\n");
            return 1;
        }
        started = server.readLine().trimmed().split(' ');
    }
    std::printf("room of %d members; server on cores %s, clients on cores %s\n", members,
                qPrintable(cpu_pinning::cpuListText(options.serverCpus)),
                qPrintable(cpu_pinning::cpuListText(options.clientCpus)));
    std::fflush(stdout);
    {
        RoomRun run(options, members, server.processId(), quint16(started.value(0).toUInt()),
                    started.value(1).toLongLong());
        run.logIn();
        run.join();
        QThread::sleep(qEnvironmentVariableIntValue("ROOM_LOAD_HOLD_SECONDS"));
        const int firstRateOverLimit = run.post();
        if (firstRateOverLimit < 0)
            std::printf("p99 stayed under 50 ms at every rate tried\n");
        else
            std::printf("p99 passed 50 ms at %d posts/s\n", firstRateOverLimit);
        std::fflush(stdout);
    }
    server.closeWriteChannel();
    if (!server.waitForFinished(30000))
        server.kill();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Before any thread starts, so that every thread of the process keeps to the cores.
    const bool isServer = argc > 3 && std::strcmp(argv[1], "--serve") == 0;
    if (isServer && !cpu_pinning::pinTo(cpu_pinning::parseCpuList(QString::fromLatin1(argv[3]))))
        return 1;
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (isServer) {
        tcp_connection::FreedMemoryTrim::setAllocatorThresholds();
        // A line per connection and session would be most of the work.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
        return serveRoom(args.at(2).toInt());
    }
    Options options;
    if (!parse(args, &options) || !cpu_pinning::pinTo(options.clientCpus))
        return 1;
    for (int members : std::as_const(options.roomSizes)) {
        if (runRoom(application.applicationFilePath(), options, members) != 0)
            return 1;
    }
    return 0;
}
