// What hand-made hostile input costs the parsers and their log lines. Each
// benchmark reports the process's peak resident memory; run one at a time
// (--benchmark_filter) to read it for that input alone.
#include "serialization/ArgList.h"
#include "serialization/DataFrameReader.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr qsizetype frameLimit = DataFrame::defaultMaxDataLength;

void reportPeakMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMiB"] = double(usage.ru_maxrss) / 1024.0;
}

// A body that fills one frame: a list nested as deep as the parser allows
// around either one large byte array or as many small entries as fit.
QByteArray nestedBody(bool smallEntries)
{
    const qsizetype innerSize = frameLimit - 5 * ArgList::maxNestingDepth - 16;
    ArgList list;
    if (smallEntries) {
        for (qsizetype size = 0; size + 2 <= innerSize; size += 2)
            list.appendBool(size % 4 == 0);
    } else {
        list.appendByteArray(QByteArray(innerSize - 5, 'b'));
    }
    for (int level = 1; level < ArgList::maxNestingDepth; ++level) {
        ArgList parent;
        parent.appendArgList(list);
        list = parent;
    }
    ArgList body;
    body.appendArgList(list);
    return body.toByteArray();
}

// The "Wrong args:" line of an undecodable body: parse, then the excerpt.
void BM_FailureLogOfNestedFrame(benchmark::State &state)
{
    const QByteArray bytes = nestedBody(state.range(0) != 0);
    for (auto _ : state) {
        ArgList list;
        ArgList::fromByteArray(bytes, &list);
        const QString line = list.toStringExcerpt();
        benchmark::DoNotOptimize(line.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    reportPeakMemory(state);
}
BENCHMARK(BM_FailureLogOfNestedFrame)->ArgName("smallEntries")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

// The exact text form of the same bodies, for comparison.
void BM_WholeTextOfNestedFrame(benchmark::State &state)
{
    const QByteArray bytes = nestedBody(state.range(0) != 0);
    ArgList list;
    ArgList::fromByteArray(bytes, &list);
    for (auto _ : state) {
        const QString text = list.toString();
        benchmark::DoNotOptimize(text.constData());
        state.counters["characters"] = double(text.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    reportPeakMemory(state);
}
BENCHMARK(BM_WholeTextOfNestedFrame)->ArgName("smallEntries")->Arg(0)->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Random bytes with no signature, arriving in 64 KiB reads, 100 MiB in all.
void BM_JunkStream100MiB(benchmark::State &state)
{
    constexpr qsizetype readSize = 64 * 1024;
    constexpr int reads = 1600;
    QByteArray chunk(readSize, Qt::Uninitialized);
    QRandomGenerator random(13);
    random.fillRange(reinterpret_cast<quint32 *>(chunk.data()), readSize / 4);
    // Each read differs a little, as a real stream would.
    for (auto _ : state) {
        DataFrameReader reader;
        qsizetype mostBuffered = 0;
        for (int i = 0; i < reads; ++i) {
            chunk[i % readSize] = char(i);
            reader.append(chunk);
            benchmark::DoNotOptimize(reader.read().isNull());
            mostBuffered = std::max(mostBuffered, reader.bufferedSize());
        }
        state.counters["mostBufferedBytes"] = double(mostBuffered);
    }
    state.SetBytesProcessed(state.iterations() * reads * readSize);
    reportPeakMemory(state);
}
BENCHMARK(BM_JunkStream100MiB)->Unit(benchmark::kMillisecond);

// 8 MiB of "signature plus impossible length" headers: the reader refuses
// the stream after a few and does no more work for it.
void BM_ImpossibleLengthFlood8MiB(benchmark::State &state)
{
    QByteArray header = DataFrame::signature();
    const qint32 length = -1;
    header.append(reinterpret_cast<const char *>(&length), 4);
    header.append(QByteArray(4, '\0'));
    const QByteArray flood = header.repeated(frameLimit / header.size());
    for (auto _ : state) {
        DataFrameReader reader;
        reader.append(flood);
        benchmark::DoNotOptimize(reader.read().isNull());
        state.counters["refusedFrames"] = reader.refusedFrameCount();
    }
    state.SetBytesProcessed(state.iterations() * flood.size());
}
BENCHMARK(BM_ImpossibleLengthFlood8MiB)->Unit(benchmark::kMillisecond);

} // namespace
