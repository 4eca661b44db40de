#pragma once

#include "framework/FieldCodecs.h"

#include "measurements/PingScore.h"
#include "measurements/PingTimes.h"

#include <QMultiMap>

namespace client_server_protocol {

// Pairs of a user id entry and a list of round-trip times, to the end of the
// body. Lenient by contract: a missing or mistyped entry reads as 0 or an
// empty list and the pair still counts, so these entries never fail.
struct PingTimesEntries
{
    using Value = persistent_data_entities::PingTimes;
    static constexpr int entryCount = 2; // per pair

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
    static Value absentValue() { return Value(); }
};

using PingScoresByUserId = QMultiMap<qint64, persistent_data_entities::PingScore>;

// Ping scores packed in one ByteArray entry, 12 bytes each: user id (8),
// latency (2), jitter (2), little-endian, without count. A tail shorter
// than a record is ignored.
struct PackedPingScoresEntry
{
    using Value = PingScoresByUserId;
    static constexpr int entryCount = 1;

    static bool read(BodyReader &reader, qint64 index, Value *out);
    static void write(ArgList &args, const Value &value);
};

} // namespace client_server_protocol
