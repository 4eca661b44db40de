/*
 * Times the encoding and decoding of two messages with Google Benchmark: a LoginRequest, and a
 * ServerErrorEvent of about 1 KiB. The ServerErrorEvent is timed plain and with compression
 * allowed. Each message is built before the timed loop, so only toByteArray or createFromByteArray
 * is measured, with one item counted per iteration.
 */
#include "messages/connection/ServerErrorEvent.h"
#include "messages/sessions/LoginRequest.h"

#include <benchmark/benchmark.h>

using namespace client_server_protocol;

namespace {

LoginRequest loginRequest()
{
    return LoginRequest(17, QStringLiteral("alice.smith"), QStringLiteral("correct horse battery"),
                        persistent_data_entities::ClientType::Windows,
                        QStringLiteral("0123456789abcdef0123456789abcdef"), true);
}

// A body of about 1 KiB of ordinary text, which compresses.
ServerErrorEvent oneKibMessage()
{
    // Appends numbered sentences until the text has at least 1024 characters. Each number is the
    // length reached so far, so the sentences differ but share most of their words.
    QString text;
    while (text.size() < 1024)
        text += QStringLiteral("The quick brown fox jumps over the lazy dog %1. ").arg(text.size());
    return ServerErrorEvent(text.left(1019));
}

template<typename MessageFactory>
void encode(benchmark::State &state, MessageFactory makeMessage, bool allowCompression)
{
    const auto message = makeMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toByteArray(allowCompression));
    state.SetItemsProcessed(state.iterations());
}

template<typename MessageFactory>
void decode(benchmark::State &state, MessageFactory makeMessage, bool allowCompression)
{
    // Encoded once with the same compression flag, so decode reads exactly the form that encode
    // produces.
    const QByteArray bytes = makeMessage().toByteArray(allowCompression);
    for (auto _ : state)
        benchmark::DoNotOptimize(NetworkMessage::createFromByteArray(bytes));
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(encode, loginRequest, &loginRequest, false);
BENCHMARK_CAPTURE(decode, loginRequest, &loginRequest, false);
BENCHMARK_CAPTURE(encode, oneKib_plain, &oneKibMessage, false);
BENCHMARK_CAPTURE(decode, oneKib_plain, &oneKibMessage, false);
BENCHMARK_CAPTURE(encode, oneKib_compressed, &oneKibMessage, true);
BENCHMARK_CAPTURE(decode, oneKib_compressed, &oneKibMessage, true);

} // namespace
