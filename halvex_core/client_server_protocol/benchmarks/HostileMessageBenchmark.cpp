// What a hand-made hostile message costs between its frame and the failure
// log: the frame read, the inflating, the decoding and the "Wrong args:"
// line. Each benchmark reports the process's peak resident memory, building
// the input included, so an upper bound for the decoding, and how much the
// timed loop raised it above what building the input reached; run one at a
// time (--benchmark_filter) to read the peak for that input alone.
#include "../tests/MessageBytes.h"

#include "framework/NetworkMessage.h"

#include "serialization/DataFrameReader.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace client_server_protocol;

namespace {

double peakRssMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The log lines are built as always, then dropped instead of printed.
void dropLogLine(QtMsgType, const QMessageLogContext &, const QString &) {}

void decodeFrameOf(benchmark::State &state, QByteArray (*makeMessage)())
{
    const QByteArray stream = DataFrame(makeMessage()).toByteArray();
    const QtMessageHandler previousHandler = qInstallMessageHandler(dropLogLine);
    const double peakBefore = peakRssMiB();
    for (auto _ : state) {
        DataFrameReader reader;
        reader.append(stream);
        const DataFrame frame = reader.read();
        if (frame.isNull()) {
            state.SkipWithError("the frame was refused");
            break;
        }
        benchmark::DoNotOptimize(NetworkMessage::createFromByteArray(frame.data()));
    }
    qInstallMessageHandler(previousHandler);
    state.SetBytesProcessed(state.iterations() * stream.size());
    state.counters["frameMiB"] = double(stream.size()) / (1024.0 * 1024.0);
    state.counters["peakRssMiB"] = peakRssMiB();
    state.counters["loopRaisedPeakMiB"] = peakRssMiB() - peakBefore;
}

// A LogoutRequest without its request id around a 64-deep nest, in one
// uncompressed 8 MiB frame.
BENCHMARK_CAPTURE(decodeFrameOf, nestedLogout_plain8MiB, &message_bytes::nestedLogoutInOneFrame)
        ->Unit(benchmark::kMillisecond);
// The same compressed to about 32 KiB, inflating to 32 MiB.
BENCHMARK_CAPTURE(decodeFrameOf, nestedLogout_compressed32MiB, &message_bytes::nestedLogoutCompressed)
        ->Unit(benchmark::kMillisecond);

} // namespace
