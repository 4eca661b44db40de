/*
 * Writes a chart as an ArgList of the room id, the top-level ids, and two nested ArgLists embedded
 * as ByteArrays. Reading follows the same order. Both maps share readPairs, with one value reader
 * for each. A reader error anywhere gives the null chart, and the error is logged. The null chart
 * and the empty blob map to each other in both directions.
 */
#include "charts/DiscussionChartSerializer.h"

#include "serialization/ArgReader.h"

#include <QDebug>

namespace persistent_data_entities {

namespace {

// Reads (Int64 key, value) pairs to the end of the list; a later pair
// replaces an earlier one with the same key.
template<typename Value, typename ReadValue>
bool readPairs(const QByteArray &bytes, QMap<qint64, Value> *out, ReadValue readValue)
{
    // One reader per nested blob, so a fault inside one map is kept apart from the outer reader.
    ArgReader reader(bytes);
    QMap<qint64, Value> map;
    while (reader.hasNext()) {
        const qint64 key = reader.readInt64();
        const Value value = readValue(reader);
        // A pair is stored only while the reader reports no error, so a half-read last pair is not
        // kept.
        if (!reader.hasError())
            map.insert(key, value);
    }
    // On error the caller's map is left untouched.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    *out = map;
    return true;
}

FlatSet<qint64> readIdSet(ArgReader &reader)
{
    return FlatSet<qint64>(reader.readInt64Vector());
}

} // namespace

QByteArray DiscussionChartSerializer::toByteArray(const DiscussionChart &chart)
{
    // The empty blob stands for the null chart; fromByteArray maps it back the same way.
    if (chart.isNull())
        return {};
    ArgList args;
    args.appendInt64(chart.roomId());
    args.appendInt64Vector(chart.topLevelTextMessageIds().list());
    // Each map becomes its own ArgList and is embedded as one ByteArray, so the outer list always
    // has four entries.
    args.appendByteArray(toByteArray(chart.parentToChildTextMessageIds()));
    args.appendByteArray(toByteArray(chart.textMessageIdToCreatedUtcMillis()));
    return args.toByteArray();
}

QByteArray DiscussionChartSerializer::toByteArray(
    const QMap<qint64, FlatSet<qint64>> &parentToChildTextMessageIds)
{
    ArgList args;
    // QMap iterates in ascending key order, so pairs are written in ascending id order.
    for (auto it = parentToChildTextMessageIds.cbegin(); it != parentToChildTextMessageIds.cend();
         ++it) {
        args.appendInt64(it.key());
        args.appendInt64Vector(it.value().list());
    }
    return args.toByteArray();
}

QByteArray
DiscussionChartSerializer::toByteArray(const QMap<qint64, qint64> &textMessageIdToCreatedUtcMillis)
{
    ArgList args;
    for (auto it = textMessageIdToCreatedUtcMillis.cbegin();
         it != textMessageIdToCreatedUtcMillis.cend(); ++it) {
        // Keys and values alternate. For example, {5: 1000, 9: 2000} is written as Int64 5, Int64
        // 1000, Int64 9, Int64 2000.
        args.appendInt64(it.key());
        args.appendInt64(it.value());
    }
    return args.toByteArray();
}

DiscussionChart DiscussionChartSerializer::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    ArgReader reader(bytes);
    // The fields are read in the order toByteArray writes them.
    const qint64 roomId = reader.readInt64();
    const FlatSet<qint64> topLevelTextMessageIds = readIdSet(reader);
    QMap<qint64, FlatSet<qint64>> parentToChildTextMessageIds;
    // An unreadable map makes the whole chart null.
    if (!fromByteArray(reader.readByteArray(), &parentToChildTextMessageIds))
        return {};
    QMap<qint64, qint64> textMessageIdToCreatedUtcMillis;
    if (!fromByteArray(reader.readByteArray(), &textMessageIdToCreatedUtcMillis))
        return {};
    // Errors in the outer reads are checked once, after every field has been read.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return {};
    }
    return DiscussionChart(roomId, topLevelTextMessageIds, parentToChildTextMessageIds,
                           textMessageIdToCreatedUtcMillis);
}

bool DiscussionChartSerializer::fromByteArray(
    const QByteArray &bytes, QMap<qint64, FlatSet<qint64>> *parentToChildTextMessageIds)
{
    // Each value is an Int64Vector of reply ids, turned into a FlatSet.
    return readPairs(bytes, parentToChildTextMessageIds, readIdSet);
}

bool DiscussionChartSerializer::fromByteArray(const QByteArray &bytes,
                                              QMap<qint64, qint64> *textMessageIdToCreatedUtcMillis)
{
    // Each value is a single Int64 time.
    return readPairs(bytes, textMessageIdToCreatedUtcMillis,
                     [](ArgReader &reader) { return reader.readInt64(); });
}

} // namespace persistent_data_entities
