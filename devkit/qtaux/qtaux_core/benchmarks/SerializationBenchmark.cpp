/*
 * Times the serialization layer on message-sized data: building an ArgList, parsing and reading
 * one back, framing a 1 KiB payload, and cutting frames out of a stream that arrives in chunks.
 * The build and parse benchmarks share one list from mixedList, so their byte counts describe the
 * same message. The frame-reading benchmark replays one stream of 1000 identical frames at two
 * chunk sizes.
 */
#include "serialization/ArgList.h"
#include "serialization/DataFrame.h"

#include <benchmark/benchmark.h>

namespace {

// A message-like list: ids, flags, a text, a small id vector and a nested list.
ArgList mixedList()
{
    // Entries are appended in a fixed order, and the parse benchmark reads them back by that
    // index.
    ArgList list;
    list.appendInt64(1234567890123);
    list.appendInt32(42);
    list.appendBool(true);
    list.appendString(QStringLiteral("Hello from the benchmark, a typical chat line of text."));
    list.appendInt64Vector({1, 2, 3, 4, 5, 6, 7, 8});
    list.appendByteArray(QByteArray(64, 'x'));
    ArgList nested;
    nested.appendInt16(7);
    nested.appendStringList({QStringLiteral("alpha"), QStringLiteral("beta")});
    list.appendArgList(nested);
    return list;
}

void BM_ArgListBuild(benchmark::State &state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const ArgList list = mixedList();
        // Sums the encoded size of every list built, so the bytes reported are the real total
        // rather than iterations times a guess.
        bytes += list.data().size();
        benchmark::DoNotOptimize(list.data().constData());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArgListBuild);

void BM_ArgListParseAndRead(benchmark::State &state)
{
    // Serialized once outside the loop, so only parsing and the two getters are timed.
    const QByteArray bytes = mixedList().toByteArray();
    for (auto _ : state) {
        ArgList list;
        ArgList::fromByteArray(bytes, &list);
        QString text;
        QList<qint64> ids;
        // Index 3 is the string and index 4 the int64 vector, following the order in mixedList.
        list.getString(3, &text);
        list.getInt64Vector(4, &ids);
        benchmark::DoNotOptimize(text.size() + ids.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArgListParseAndRead);

// Each read iteration replays a stream of this many frames.
constexpr int framesPerStream = 1000;

// A connection frames each outgoing message on its own and writes it out.
void BM_DataFrameWrite1KiB(benchmark::State &state)
{
    const QByteArray payload(1024, 'p');
    for (auto _ : state) {
        const QByteArray frame = DataFrame(payload).toByteArray();
        benchmark::DoNotOptimize(frame.constData());
    }
    state.SetBytesProcessed(state.iterations() * payload.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DataFrameWrite1KiB);

// The way a connection reads: a chunk of stream arrives, frames are cut from
// the front until none is complete.
void BM_DataFrameRead1KiB(benchmark::State &state)
{
    // One frame is encoded once, and the stream is built from copies of it, so encoding is not
    // timed.
    const QByteArray frame = DataFrame(QByteArray(1024, 'p')).toByteArray();
    const qsizetype chunkSize = state.range(0);
    QByteArray stream;
    for (int i = 0; i < framesPerStream; ++i)
        stream.append(frame);
    for (auto _ : state) {
        QByteArray buffer;
        int frames = 0;
        // The last chunk is shortened to what is left of the stream, so a chunk size that does not
        // divide the stream never reads past its end.
        for (qsizetype offset = 0; offset < stream.size(); offset += chunkSize) {
            buffer.append(stream.constData() + offset, qMin(chunkSize, stream.size() - offset));
            // Cuts frames until readFrom gives a null frame; a frame split across two chunks stays
            // in buffer until the rest of it is appended.
            while (!DataFrame::readFrom(&buffer, DataFrame::defaultMaxDataLength).isNull())
                ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    // Counts payload bytes, 1024 per frame, not the encoded frame size, so the rate stays
    // comparable with the write benchmark.
    state.SetBytesProcessed(state.iterations() * framesPerStream * 1024);
    state.SetItemsProcessed(state.iterations() * framesPerStream);
}
// A small and a large chunk size show what partial frames left across reads cost.
BENCHMARK(BM_DataFrameRead1KiB)->Arg(16 * 1024)->Arg(256 * 1024);

} // namespace

