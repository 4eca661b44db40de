/*
 * Measures how long FileHashCalculator takes to hash a 256 MiB file with SHA-1. The file is
 * written once before timing starts. Each iteration builds a fresh calculator, starts it and runs
 * a local event loop until the calculator's finished signal quits that loop.
 */
#include "file_hash_calculator/FileHashCalculator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void BM_FileHashCalculatorSha1(benchmark::State &state)
{
    int argc = 1;
    char name[] = "bench";
    char *argv[] = {name, nullptr};
    // Static, so the one application object is made on the first run and reused by later runs;
    // QEventLoop needs an application object to exist.
    static QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    const qint64 size = state.range(0);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write the data file");
        const QByteArray chunk(1 << 20, 'h');
        // Writes whole 1 MiB chunks until written reaches size, so 256 << 20 takes exactly 256
        // writes.
        for (qint64 written = 0; written < size; written += chunk.size())
            file.write(chunk);
    }
    for (auto _ : state) {
        FileHashCalculator calculator(QCryptographicHash::Sha1, path, 0, -1, nullptr);
        QEventLoop loop;
        QObject::connect(&calculator, &FileHashCalculator::finished, &loop, &QEventLoop::quit);
        calculator.start();
        loop.exec();
        benchmark::DoNotOptimize(calculator.result());
    }
    // Each iteration counts the full file size, so one hash of the 256 MiB file adds 268435456
    // bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_FileHashCalculatorSha1)->Arg(256 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
