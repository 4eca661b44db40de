#include "AesCrypt.h"

#include <benchmark/benchmark.h>

namespace {

void BM_AesCryptEncrypt(benchmark::State &state)
{
    AesCrypt crypt;
    const QByteArray key = AesCrypt::generateKey();
    const QByteArray data(int(state.range(0)), 'p');
    for (auto _ : state)
        benchmark::DoNotOptimize(crypt.encrypt(data, key));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
// An audio datagram, a push payload, and bulk data.
BENCHMARK(BM_AesCryptEncrypt)->Arg(160)->Arg(1024)->Arg(16384)->Arg(1 << 20);

// The relay decrypts every datagram it receives as well.
void BM_AesCryptDecrypt(benchmark::State &state)
{
    AesCrypt crypt;
    const QByteArray key = AesCrypt::generateKey();
    const QByteArray sealed = crypt.encrypt(QByteArray(int(state.range(0)), 'p'), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(crypt.decrypt(sealed, key));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AesCryptDecrypt)->Arg(160);

} // namespace
