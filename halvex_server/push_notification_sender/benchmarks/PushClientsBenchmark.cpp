// The clients' own cost per push: building the payload and encrypting it,
// beside AesCrypt alone on a payload of the same size; pushes sent to the
// local fake services over one HTTP/2 connection, with the time from send()
// to the service's answer (p50, p99) as counters; and the time a connection
// takes over a burst of frames in TLS records of their own.

#include "FakePushServices.h"
#include "NudgePushNotification.h"
#include "TextMessagePushNotification.h"
#include "engine/ServerPropertyEngine.h"
#include "engine_fakes/InMemoryEngine.h"
#include "impl/ApnsClient.h"
#include "impl/FcmClient.h"
#include "impl/PushServiceReply.h"
#include "impl/PushTokenManager.h"
#include "server_properties/PushNotificationOptions.h"
#include "test_support/WaitUntil.h"

#include "AesCrypt.h"

#include "BenchmarkApplication.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <vector>

using persistent_data_entities::ClientType;
using push_notification_sender_impl::ApnsClient;
using push_notification_sender_impl::FcmClient;
using push_notification_sender_impl::PushServiceReply;
using push_notification_sender_impl::PushTokenManager;

namespace {

qint64 cpuNanos(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

const QByteArray DeviceKey = AesCrypt::generateKey();

TextMessagePushNotification textMessage(ClientType clientType, const QString &deviceToken,
                                        const QByteArray &key)
{
    return TextMessagePushNotification(
            clientType, "Ann Lee",
            "Could you look at the figures before the meeting? The second table is off.",
            deviceToken, 0, QByteArray::fromHex("0a1b2c3d4e5f6a7b"), 1234, 567, 891011, true, key);
}

void BM_ApnsPayloadBuildAndEncrypt(benchmark::State &state)
{
    const TextMessagePushNotification notification
            = textMessage(ClientType::iOS, QString(64, 'a'), DeviceKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(
                QJsonDocument(ApnsClient::payload(notification)).toJson(QJsonDocument::Indented));
}
BENCHMARK(BM_ApnsPayloadBuildAndEncrypt);

void BM_FcmRequestBuildAndEncrypt(benchmark::State &state)
{
    const TextMessagePushNotification notification
            = textMessage(ClientType::Android, QString(152, 'a'), DeviceKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument(FcmClient::requestBody(notification))
                                         .toJson(QJsonDocument::Indented));
}
BENCHMARK(BM_FcmRequestBuildAndEncrypt);

// The encryption alone, on as many bytes as the detailed object holds.
void BM_AesCryptAloneOnPayloadSize(benchmark::State &state)
{
    const QByteArray plain(200, 'x');
    for (auto _ : state) {
        AesCrypt crypt;
        benchmark::DoNotOptimize(crypt.encrypt(plain, DeviceKey).toBase64());
    }
}
BENCHMARK(BM_AesCryptAloneOnPayloadSize);

// Keeps `window` pushes in flight to the fake FCM service and records the
// time from send() to each one's answer, and the CPU time per push of the
// main thread (where send() and the answers run) and of the whole process
// (any network thread included). The fake prints no line per request:
// reading them would take the time of the very thread the client runs on.
// The fake services, without a line per request, and a token manager that
// holds their tokens.
struct LocalFake
{
    FakePushServices fake;
    engine_fakes::InMemoryEngine engine;
    std::unique_ptr<PushTokenManager> tokenManager;

    // False, with the benchmark skipped, when the fake or its tokens fail.
    bool start(benchmark::State &state)
    {
        ensureBenchmarkApplication();
        // The clients' failure lines would drown the figures.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        QString error;
        if (!fake.start(&error) || !fake.setRequestLogging(false)) {
            state.SkipWithError(qPrintable(error.isEmpty() ? "The fake took no command." : error));
            return false;
        }
        // Switched off, the manager would ask for no token, and the wait below
        // would run into its time limit on every run.
        engine.serverPropertyEngine()->setPushNotificationOptions(
                persistent_data_entities::PushNotificationOptions(true));
        tokenManager = std::make_unique<PushTokenManager>(&engine, fake.settings(), nullptr);
        if (!test_support::waitUntil([&] { return !tokenManager->fcmAccessToken().isEmpty(); })) {
            state.SkipWithError("No token from the fake push-token service.");
            return false;
        }
        return true;
    }
};

void BM_PushesToLocalFake(benchmark::State &state)
{
    LocalFake local;
    if (!local.start(state))
        return;
    FcmClient client(local.tokenManager.get(), local.fake.settings(), nullptr);
    const int window = int(state.range(0));
    const TextMessagePushNotification notification
            = textMessage(ClientType::Android, "device", DeviceKey);

    std::vector<qint64> waits;
    QElapsedTimer clock;
    clock.start();
    const qint64 threadCpuAtStart = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    const qint64 processCpuAtStart = cpuNanos(CLOCK_PROCESS_CPUTIME_ID);
    int inFlight = 0;
    qint64 sent = 0;
    qint64 failed = 0;
    const auto sendOne = [&] {
        const qint64 sentAt = clock.nsecsElapsed();
        client.send(notification);
        const QList<PushServiceReply *> replies = client.findChildren<PushServiceReply *>();
        ++inFlight;
        ++sent;
        QObject::connect(replies.last(), &PushServiceReply::finished,
                         [&, sentAt](PushServiceReply *reply) {
                             waits.push_back(clock.nsecsElapsed() - sentAt);
                             failed += reply->error() != QNetworkReply::NoError;
                             --inFlight;
                         });
    };
    for (auto _ : state) {
        while (inFlight >= window)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        sendOne();
    }
    test_support::waitUntil([&] { return inFlight == 0; });
    const double threadCpu = double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - threadCpuAtStart);
    const double processCpu = double(cpuNanos(CLOCK_PROCESS_CPUTIME_ID) - processCpuAtStart);
    // Each push counts only when the fake took it.
    if (inFlight != 0 || failed != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 pushes unanswered, %2 refused")
                                               .arg(inFlight)
                                               .arg(failed)));
        return;
    }
    std::sort(waits.begin(), waits.end());
    state.counters["p50_us"] = double(waits[waits.size() / 2]) / 1000;
    state.counters["p99_us"] = double(waits[waits.size() * 99 / 100]) / 1000;
    state.counters["main_cpu_us"] = threadCpu / 1000 / double(sent);
    state.counters["process_cpu_us"] = processCpu / 1000 / double(sent);
    state.counters["pushes_per_s"] = benchmark::Counter(double(sent), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PushesToLocalFake)->Arg(1)->Arg(64)->UseRealTime()->MinTime(3);

// A service that sends `frames` frames of a type HTTP/2 does not define,
// each in a TLS record of its own, and then answers a push: the time from
// asking the fake for the burst to the answer (the fake's writing
// included), and the CPU time of the main thread, where the client reads,
// per burst.
void BM_BurstOfSmallTlsRecordsThenAnAnswer(benchmark::State &state)
{
    LocalFake local;
    if (!local.start(state))
        return;
    PushServiceSettings settings = local.fake.settings();
    settings.setApnsUrls(QUrl(local.fake.url(FakePushServices::Chatty)), QUrl(),
                         FakePushServices::ApnsTopic);
    ApnsClient client(local.tokenManager.get(), settings, nullptr);
    const NudgePushNotification nudge(ClientType::iOS, "Ann Lee", "Ann Lee is calling you",
                                      "device", QByteArray::fromHex("0a1b2c3d"), 7, 42, true,
                                      DeviceKey);
    qint64 failed = 0;
    const auto answered = [&] {
        client.send(nudge);
        QObject::connect(client.findChildren<PushServiceReply *>().last(),
                         &PushServiceReply::finished, [&](PushServiceReply *reply) {
                             failed += reply->error() != QNetworkReply::NoError;
                         });
        return test_support::waitUntil(
                [&] { return client.findChildren<PushServiceReply *>().isEmpty(); });
    };
    // The connection is up before the first burst.
    if (!answered()) {
        state.SkipWithError("The chatty service did not answer.");
        return;
    }
    const int frames = int(state.range(0));
    const qint64 threadCpuAtStart = cpuNanos(CLOCK_THREAD_CPUTIME_ID);
    qint64 bursts = 0;
    for (auto _ : state) {
        if (!local.fake.burst(frames) || !answered()) {
            state.SkipWithError("A push after a burst was not answered.");
            return;
        }
        ++bursts;
    }
    if (failed != 0) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 pushes failed").arg(failed)));
        return;
    }
    state.counters["main_cpu_ms"]
            = double(cpuNanos(CLOCK_THREAD_CPUTIME_ID) - threadCpuAtStart) / 1e6 / double(bursts);
}
BENCHMARK(BM_BurstOfSmallTlsRecordsThenAnAnswer)
        ->Arg(10'000)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3);

} // namespace
