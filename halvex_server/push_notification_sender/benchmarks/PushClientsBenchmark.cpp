// The clients' own cost per push: building the payload and encrypting it,
// beside AesCrypt alone on a payload of the same size; and pushes sent to the
// local fake services over one HTTP/2 connection, with the time from send()
// to the service's answer (p50, p99) as counters.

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
void BM_PushesToLocalFake(benchmark::State &state)
{
    ensureBenchmarkApplication();
    // The clients' failure lines would drown the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    FakePushServices fake;
    QString error;
    if (!fake.start(&error) || !fake.setRequestLogging(false)) {
        state.SkipWithError(qPrintable(error.isEmpty() ? "The fake took no command." : error));
        return;
    }
    engine_fakes::InMemoryEngine engine;
    // Switched off, the manager would ask for no token, and the wait below
    // would run into its time limit on every run.
    engine.serverPropertyEngine()->setPushNotificationOptions(
            persistent_data_entities::PushNotificationOptions(true));
    PushTokenManager tokenManager(&engine, fake.settings(), nullptr);
    FcmClient client(&tokenManager, fake.settings(), nullptr);
    if (!test_support::waitUntil([&] { return !tokenManager.fcmAccessToken().isEmpty(); })) {
        state.SkipWithError("No token from the fake push-token service.");
        return;
    }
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

} // namespace
