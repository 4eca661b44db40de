/*
 * Converts a moment and a duration to and from sixteen raw bytes, with the null form as an empty
 * array, and renders the value for debugging.
 */
#include "text_messages/DateTimeDuration.h"

#include "serialization/RawByteAppenders.h"
#include "serialization/RawByteReader.h"

#include <QDateTime>
#include <QDebug>

namespace persistent_data_entities {

DateTimeDuration::DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis)
    : m_isNull(false)
    , m_dateTimeUtcMillis(dateTimeUtcMillis)
    , m_durationMillis(durationMillis)
{
}

DateTimeDuration DateTimeDuration::fromByteArray(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return DateTimeDuration();
    if (bytes.length() != byteLength) {
        qCritical() << "Wrong serializedForm.length()" << bytes.length();
        return DateTimeDuration();
    }
    RawByteReader reader(&bytes);
    // Read into a local first because the order in which function arguments are evaluated is
    // unspecified. Two reads inside one call could swap the fields.
    const qint64 dateTimeUtcMillis = reader.readInt64();
    return DateTimeDuration(dateTimeUtcMillis, reader.readInt64());
}

QByteArray DateTimeDuration::toByteArray() const
{
    QByteArray bytes;
    if (m_isNull)
        return bytes;
    // The moment goes first, then the duration, which is the order the reader expects.
    appendRawInt64(bytes, m_dateTimeUtcMillis);
    appendRawInt64(bytes, m_durationMillis);
    return bytes;
}

QString DateTimeDuration::toDebugString() const
{
    if (m_isNull)
        return QStringLiteral("DateTimeDuration[Null]");
    // Local time depends on the host's time zone; the raw millis are shown beside it.
    const QString localTime
        = QDateTime::fromMSecsSinceEpoch(m_dateTimeUtcMillis).toLocalTime().toString(Qt::TextDate);
    return QStringLiteral("DateTimeDuration[m_dateTimeUtcMillis=%1 (%2), m_durationMillis=%3]")
        .arg(m_dateTimeUtcMillis)
        .arg(localTime)
        .arg(m_durationMillis);
}

} // namespace persistent_data_entities
