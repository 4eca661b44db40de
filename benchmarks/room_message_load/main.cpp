// Measures the main road of a chat message under load, on the loopback
// interface:
//   room_message_load [members] [posters] [rates] [seconds per rate] [client threads]
//                     [binary|websocket]
// e.g. room_message_load 1000 10 100,300,1000 5 4 websocket
// starts the server in a child process (this program with "--serve") over a
// fresh storage, with the members and their one room seeded through the
// engine. Every member logs in and follows the room's events: with "binary"
// (the default) over its own TLS connection of the binary protocol, with
// "websocket" as a Web API client, logged in by POST /api/v1/login and
// following /api/v1/events with its session cookie (the posters also log in
// over the binary protocol, through which they post). The posters post into
// the room at each total rate in turn, and every member measures the delay
// from post to event (the TextMessageCreatedEvent or the WebSocket frame).
// For each rate it prints the events delivered per second (from the first
// post to the last event), the p50 and p99 delays and the server's resident
// memory, then the first rate whose p99 passes 50 ms.

#include "LoadServer.h"
#include "MemberGroup.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr qint64 p99LimitMicros = 50000;
// After posting, the events still under way are awaited until none has
// arrived for this long.
constexpr int quietMs = 1500;
constexpr int maxDrainMs = 60000;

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
    int members = 1000;
    int posters = 10;
    QList<int> rates{100, 300, 1000};
    int seconds = 5;
    int threads = 4;
    EventTransport transport = EventTransport::Binary;
};

Options parse(const QStringList &args)
{
    Options options;
    if (args.size() > 1)
        options.members = args.at(1).toInt();
    if (args.size() > 2)
        options.posters = qBound(1, args.at(2).toInt(), options.members);
    if (args.size() > 3) {
        options.rates.clear();
        for (const QString &rate : args.at(3).split(QLatin1Char(',')))
            options.rates.append(rate.toInt());
    }
    if (args.size() > 4)
        options.seconds = args.at(4).toInt();
    if (args.size() > 5)
        options.threads = qMax(1, args.at(5).toInt());
    if (args.size() > 6 && args.at(6) == QLatin1String("websocket"))
        options.transport = EventTransport::WebSocket;
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() > 2 && args.at(1) == QLatin1String("--serve")) {
        // A line per connection and session would be most of the work.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
        return serveRoom(args.at(2).toInt());
    }
    const Options options = parse(args);

    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(application.applicationFilePath(),
                 {QStringLiteral("--serve"), QString::number(options.members)});
    if (!server.waitForReadyRead(120000)) {
        std::fprintf(stderr, "The server did not start\n");
        return 1;
    }
    const QList<QByteArray> started = server.readLine().trimmed().split(' ');
    const quint16 port = quint16(started.value(0).toUInt());
    const qint64 roomId = started.value(1).toLongLong();
    const qint64 pid = server.processId();
    const qint64 idleKilobytes = load_support::residentKilobytes(pid);

    // Members spread over the threads; the posters first, spread as well.
    std::vector<std::unique_ptr<QThread>> threads;
    std::vector<MemberGroup *> groups;
    for (int t = 0; t < options.threads; ++t) {
        QList<int> numbers;
        int posters = 0;
        for (int number = t + 1; number <= options.members; number += options.threads) {
            numbers.append(number);
            if (number <= options.posters)
                ++posters;
        }
        auto thread = std::make_unique<QThread>();
        auto *group = new MemberGroup(port, roomId, numbers, posters, options.transport);
        group->moveToThread(thread.get());
        QObject::connect(thread.get(), &QThread::finished, group, &QObject::deleteLater);
        thread->start();
        QMetaObject::invokeMethod(group, [group] { group->connectAndLogIn(); });
        groups.push_back(group);
        threads.push_back(std::move(thread));
    }
    const auto ready = [&] {
        int count = 0;
        for (MemberGroup *group : groups)
            count += onGroupThread(group, [group] { return group->readyCount(); });
        return count;
    };
    waitUntil([&] { return ready() >= options.members; }, 120000);
    std::printf("%d of %d members logged in and following the room over %s; server resident "
                "memory %lld kB seeded, %lld kB with every member connected\n",
                ready(), options.members,
                options.transport == EventTransport::WebSocket ? "WebSockets" : "the binary protocol",
                (long long)idleKilobytes,
                (long long)load_support::residentKilobytes(pid));

    int firstRateOverLimit = -1;
    for (int rate : options.rates) {
        for (MemberGroup *group : groups) {
            const int posters = onGroupThread(group, [group] { return group->posterCount(); });
            const double groupRate = double(rate) * posters / options.posters;
            QMetaObject::invokeMethod(group, [group, groupRate, &options] {
                group->post(groupRate, options.seconds * 1000);
            });
        }
        const qint64 startNanos = steadyNanos();
        QElapsedTimer run;
        run.start();
        QThread::msleep(options.seconds * 1000);
        const auto deliveries = [&] {
            qint64 count = 0;
            for (MemberGroup *group : groups)
                count += onGroupThread(group, [group] { return group->deliveryCount(); });
            return count;
        };
        // Until no event has arrived for a while.
        for (qint64 last = -1, now = deliveries(); now != last && run.elapsed() < maxDrainMs;
             now = deliveries()) {
            last = now;
            QThread::msleep(quietMs);
        }
        MemberGroup::Results total;
        for (MemberGroup *group : groups) {
            MemberGroup::Results results = onGroupThread(group, [group] { return group->takeResults(); });
            total.posts += results.posts;
            total.deliveries += results.deliveries;
            total.lastDeliveryNanos = qMax(total.lastDeliveryNanos, results.lastDeliveryNanos);
            total.delaysMicros.insert(total.delaysMicros.end(), results.delaysMicros.begin(),
                                      results.delaysMicros.end());
        }
        const qint64 p50 = percentile(total.delaysMicros, 0.50);
        const qint64 p99 = percentile(total.delaysMicros, 0.99);
        std::printf("rate %d posts/s: %lld posts, %lld of %lld events delivered, %.0f delivered/s, "
                    "p50 %.1f ms, p99 %.1f ms, server resident memory %lld kB\n",
                    rate, (long long)total.posts, (long long)total.deliveries,
                    (long long)(total.posts * options.members),
                    double(total.deliveries) * 1e9
                            / double(qMax<qint64>(1, total.lastDeliveryNanos - startNanos)),
                    p50 / 1000.0, p99 / 1000.0,
                    (long long)load_support::residentKilobytes(pid));
        std::fflush(stdout);
        if (firstRateOverLimit < 0 && (p99 > p99LimitMicros || p99 < 0))
            firstRateOverLimit = rate;
    }
    if (firstRateOverLimit < 0)
        std::printf("p99 stayed under 50 ms at every rate tried\n");
    else
        std::printf("p99 passed 50 ms at %d posts/s\n", firstRateOverLimit);

    for (auto &thread : threads) {
        thread->quit();
        thread->wait();
    }
    server.closeWriteChannel();
    if (!server.waitForFinished(30000))
        server.kill();
    return 0;
}
