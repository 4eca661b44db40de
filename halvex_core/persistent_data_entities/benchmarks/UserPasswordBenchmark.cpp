// What the slow password hash costs: one login check on one core, and a
// reconnect of 5,000 password logins whose checks run on the global thread
// pool as the login does (wall time; the main thread only waits here). Also
// the one-time wrapping of the stored SHA-1 forms of an older database.

#include "users/User.h"
#include "users/UserPassword.h"

#include <QStringList>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>

using namespace persistent_data_entities;

namespace {

const QString password = QStringLiteral("correct horse battery");

void BM_LoginCheck(benchmark::State &state)
{
    const QString stored = UserPassword::storedFormOfPassword(password);
    for (auto _ : state)
        benchmark::DoNotOptimize(UserPassword::matchesPasswordOrSha1(password, stored));
}
BENCHMARK(BM_LoginCheck)->Unit(benchmark::kMillisecond);

void BM_ReconnectOfLogins(benchmark::State &state)
{
    const int logins = int(state.range(0));
    const QString stored = UserPassword::storedFormOfPassword(password);
    for (auto _ : state) {
        std::atomic<int> matched = 0;
        for (int i = 0; i < logins; ++i) {
            QThreadPool::globalInstance()->start([&matched, stored] {
                if (UserPassword::matchesPasswordOrSha1(password, stored))
                    ++matched;
            });
        }
        QThreadPool::globalInstance()->waitForDone();
        if (matched != logins)
            state.SkipWithError("a check failed");
    }
    state.counters["threads"] = QThreadPool::globalInstance()->maxThreadCount();
}
BENCHMARK(BM_ReconnectOfLogins)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_WrapStoredSha1Forms(benchmark::State &state)
{
    QStringList sha1s;
    for (int i = 0; i < state.range(0); ++i)
        sha1s.append(User::passwordHashFromPassword(QString::number(i)));
    for (auto _ : state)
        benchmark::DoNotOptimize(UserPassword::storedFormsOfSha1(sha1s));
}
BENCHMARK(BM_WrapStoredSha1Forms)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace
