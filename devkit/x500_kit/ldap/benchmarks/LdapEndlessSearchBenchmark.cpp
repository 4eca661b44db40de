// A directory that never stops listing entries, searched by one client until
// the search is dropped for what it holds: the resident growth meanwhile, the
// main thread's longest pause (the drop included), what destroying the client
// costs, and what the process still holds after the allocator's trim.
#include "HostileDirectoryServer.h"

#include "LdapClient.h"
#include "LdapSearchPresentFilter.h"
#include "LdapSearchResults.h"

#include "test_support/BenchmarkApplication.h"
#include "test_support/EventLoopGapMeter.h"
#include "test_support/ProcessMemory.h"
#include "test_support/WaitUntil.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace endless_search {

constexpr int kTimeoutMillis = 600000;

void BM_EndlessSearch(benchmark::State &state)
{
    test_support::ensureBenchmarkApplication();
    // The server program's thresholds.
    mallopt(M_MMAP_THRESHOLD, 2 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    for (auto _ : state) {
        state.PauseTiming();
        HostileDirectoryServer hostile(HostileDirectoryServer::Mode::EndlessEntries);
        auto owner = std::make_unique<QObject>();
        LdapClient *client = LdapClient::create(owner.get());
        client->connect("127.0.0.1", hostile.port(), false);
        test_support::waitUntil([&] { return client->state() == LdapClient::Connected; });
        client->bind("cn=admin,dc=example,dc=org", "pw");
        test_support::waitUntil([&] { return client->state() == LdapClient::Bound; });
        malloc_trim(0);
        const qint64 residentBefore = test_support::statusKilobytes("VmRSS");
        test_support::resetPeakResidentSize();
        test_support::EventLoopGapMeter gaps;
        qint64 droppedAt = 0;
        state.ResumeTiming();
        const LdapSearchResults *results = client->search(LdapSearchParameters(
            "dc=example,dc=org", LdapSearchScope::WholeSubtree, LdapDerefAliases::DerefAlways, 0,
            30, false, QSharedPointer<LdapSearchPresentFilter>::create("uid"), {"uid"}));
        QObject::connect(results, &LdapSearchResults::stateChanged, [&] {
            droppedAt = gaps.elapsedNanos();
            gaps.measureNextGap();
        });
        if (!test_support::waitUntil(
                [&] {
                    return results->state() == LdapSearchResults::Failed
                        && gaps.nextGapNanos() >= 0;
                },
                kTimeoutMillis)) {
            state.SkipWithError("the search was never dropped");
            return;
        }
        state.PauseTiming();
        state.counters["entries_sent"] = double(hostile.entriesSent());
        state.counters["growth_during_MiB"]
            = double(test_support::statusKilobytes("VmHWM") - residentBefore) / 1024;
        state.counters["longest_main_thread_pause_ms"] = double(gaps.longestGapNanos()) / 1e6;
        // Negative: the pause ended before the drop.
        state.counters["pause_end_after_drop_ms"] = double(gaps.longestGapEndNanos() - droppedAt) / 1e6;
        // The event loop's turn that dropped the search.
        state.counters["pause_at_drop_ms"] = double(gaps.nextGapNanos()) / 1e6;
        QElapsedTimer destroying;
        destroying.start();
        owner.reset();
        state.counters["client_destruction_ms"] = double(destroying.nsecsElapsed()) / 1e6;
        // The memory goes back on a thread of its own.
        test_support::runEventLoopFor(1000);
        malloc_trim(0);
        state.counters["growth_after_trim_MiB"]
            = double(test_support::statusKilobytes("VmRSS") - residentBefore) / 1024;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndlessSearch)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace endless_search
