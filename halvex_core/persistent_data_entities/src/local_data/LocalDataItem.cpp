/*
 * Stores a typed byte blob and encodes or decodes the one type this code reads, the text-message
 * read times. Writing packs the map into an ArgList as two parallel Int64 vectors, keys then
 * values. Reading checks the type, the ArgList form and the vector lengths, and on any failure
 * logs a critical line and returns an empty map. toString decodes through the same path.
 */
#include "local_data/LocalDataItem.h"

#include "prime/ToStringBuilder.h"
#include "serialization/ArgList.h"

#include <QDebug>

namespace persistent_data_entities {

LocalDataItem::LocalDataItem(qint64 localDataItemId, const LocalDataItemDataType &dataType,
                             const QByteArray &data)
    : m_isNull(false)
    , m_localDataItemId(localDataItemId)
    , m_dataType(dataType)
    , m_data(data)
{
}

// Example: {5:100, 9:200} is stored as [5,9] then [100,200], in QMap's ascending key order. Any
// earlier type and bytes are replaced.
void LocalDataItem::setTextMessagesReadTimestamps(
    const QMap<qint64, qint64> &readTimestampsByTextMessageId)
{
    ArgList args;
    args.appendInt64Vector(readTimestampsByTextMessageId.keys());
    args.appendInt64Vector(readTimestampsByTextMessageId.values());
    m_dataType = LocalDataItemDataType::TextMessagesReadTimestamps;
    m_data = args.toByteArray();
}

QMap<qint64, qint64> LocalDataItem::dataAsTextMessagesReadTimestamps() const
{
    // Another type's bytes would parse as something else, so the type is checked before any
    // decoding.
    if (m_dataType != LocalDataItemDataType::TextMessagesReadTimestamps) {
        qCritical() << "Wrong data type:" << m_dataType.name();
        return {};
    }
    ArgList args;
    if (!ArgList::fromByteArray(m_data, &args)) {
        qCritical() << "Wrong args:" << args.toStringExcerpt();
        return {};
    }
    QList<qint64> ids;
    QList<qint64> times;
    // Vectors of unequal length cannot be paired, so they are rejected rather than truncated.
    if (!args.getInt64Vector(0, &ids) || !args.getInt64Vector(1, &times)
        || ids.size() != times.size()) {
        qCritical() << "Wrong args:" << args.toStringExcerpt();
        return {};
    }
    // Inserting from the back at the front is linear for ascending ids, and
    // leaves the first occurrence of a repeated id in place.
    QMap<qint64, qint64> readTimestamps;
    for (qsizetype i = ids.size() - 1; i >= 0; --i)
        readTimestamps.insert(readTimestamps.cbegin(), ids.at(i), times.at(i));
    return readTimestamps;
}

// Prints only the type name and, for read-times items, the decoded pairs; the id, null flag and
// bytes of other types are not printed.
QString LocalDataItem::toString() const
{
    ToStringBuilder builder(QStringLiteral("LocalDataItem"));
    builder.addString("m_dataType.name()", m_dataType.name());
    if (m_dataType == LocalDataItemDataType::TextMessagesReadTimestamps) {
        // For a corrupt blob this also writes a critical log line, and both lists then print
        // empty.
        const QMap<qint64, qint64> readTimestamps = dataAsTextMessagesReadTimestamps();
        builder.addInt64List("textMessageIds", readTimestamps.keys());
        builder.addInt64List("readTimestamps", readTimestamps.values());
    }
    return builder.toString();
}

} // namespace persistent_data_entities
