/*
 * Encodes ping reports in two ways. Round-trip time histories are written as alternating user id
 * and int16 list entries that run to the end of the body. Ping scores are packed into one byte
 * array of fixed 12-byte records. The times reader never fails; the scores reader fails only when
 * its byte array entry does not read.
 */
#include "messages/connection/PingCodecs.h"

#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

namespace client_server_protocol {

using persistent_data_entities::PingScore;

bool PingTimesEntries::read(BodyReader &reader, qint64 index, Value *out)
{
    const ArgList &args = reader.args();
    Value pingTimes;
    // Pairs are read from index to the last entry. For example, with index 0 and five entries,
    // pairs start at 0, 2 and 4; the last pair has no list entry, so it reads as an empty list.
    for (qint64 at = index; at < args.count(); at += entryCount) {
        qint64 userId = 0;
        QList<qint16> times;
        if (!args.getInt64(at, &userId))
            userId = 0;
        if (!args.getInt16Vector(at + 1, &times))
            times.clear();
        pingTimes.insert(userId, times);
    }
    *out = pingTimes;
    return true;
}

void PingTimesEntries::write(ArgList &args, const Value &value)
{
    const auto &histories = value.historiesByUserId();
    for (auto it = histories.cbegin(); it != histories.cend(); ++it) {
        args.appendInt64(it.key());
        args.appendInt16Vector(it.value());
    }
}

bool PackedPingScoresEntry::read(BodyReader &reader, qint64 index, Value *out)
{
    QByteArray bytes;
    if (!BytesEntry::read(reader, index, &bytes))
        return false;
    Value scores;
    RawByteReader rawReader(&bytes);
    constexpr qint64 recordSize = 12;
    // A trailing fragment shorter than 12 bytes is skipped; for example, 26 bytes yield two
    // records and leave 2 bytes unread.
    while (rawReader.bytesAvailable() >= recordSize) {
        const qint64 userId = rawReader.readInt64();
        // The fields are read unsigned and cast to qint16, so 0xFFFF becomes -1.
        const auto latency = qint16(rawReader.readUInt16());
        const auto jitter = qint16(rawReader.readUInt16());
        scores.insert(userId, PingScore(latency, jitter));
    }
    *out = scores;
    return true;
}

void PackedPingScoresEntry::write(ArgList &args, const Value &value)
{
    QByteArray bytes;
    // Records are written in key order. A user id with several scores in the QMultiMap gets one
    // record per score, and read keeps every such duplicate.
    for (auto it = value.cbegin(); it != value.cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt16(bytes, it.value().latencyInMillis());
        appendRawInt16(bytes, it.value().jitterInMillis());
    }
    args.appendByteArray(bytes);
}

} // namespace client_server_protocol
