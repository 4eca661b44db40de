/*
 * Stores the read-time map as a flat run of 16-byte pairs, user id then time, in ascending user
 * order, and reads it back pair by pair.
 */
#include "text_messages/TextMessageReadTimestamps.h"

#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

#include <QStringList>

namespace persistent_data_entities {

TextMessageReadTimestamps TextMessageReadTimestamps::fromByteArray(const QByteArray &bytes)
{
    TextMessageReadTimestamps timestamps;
    RawByteReader reader(&bytes);
    qint64 userId = 0;
    qint64 readUtcMillis = 0;
    // The && stops as soon as either read fails, so a trailing id without its time is dropped. For
    // example, 40 bytes give two pairs, and the last 8 bytes are ignored.
    while (reader.readInt64To(&userId) && reader.readInt64To(&readUtcMillis))
        timestamps.insert(userId, readUtcMillis);
    return timestamps;
}

QByteArray TextMessageReadTimestamps::toByteArray() const
{
    QByteArray bytes;
    bytes.reserve(size() * 16);
    for (auto it = cbegin(); it != cend(); ++it) {
        appendRawInt64(bytes, it.key());
        appendRawInt64(bytes, it.value());
    }
    return bytes;
}

QString TextMessageReadTimestamps::toString() const
{
    QStringList entries;
    for (auto it = cbegin(); it != cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value()));
    return QStringLiteral("TextMessageReadTimestamps[") + entries.join(QStringLiteral(", "))
        + QLatin1Char(']');
}

} // namespace persistent_data_entities
