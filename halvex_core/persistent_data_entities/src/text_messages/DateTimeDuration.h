#pragma once

#include <QByteArray>
#include <QString>

namespace persistent_data_entities {

// A moment and a length, as a meeting's time.
class DateTimeDuration
{
public:
    // The null form.
    DateTimeDuration() = default;
    DateTimeDuration(qint64 dateTimeUtcMillis, qint64 durationMillis);

    bool isNull() const { return m_isNull; }
    qint64 dateTimeUtcMillis() const { return m_dateTimeUtcMillis; }
    qint64 durationMillis() const { return m_durationMillis; }

    // A null value differs from one holding two zeros.
    bool operator==(const DateTimeDuration &) const = default;

    // Empty for the null form, else 16 raw little-endian bytes; any other
    // length is logged and reads as the null form.
    static DateTimeDuration fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    // The moment is also shown in local time.
    QString toDebugString() const;

private:
    static constexpr int byteLength = 16;

    bool m_isNull = true;
    qint64 m_dateTimeUtcMillis = 0;
    qint64 m_durationMillis = 0;
};

} // namespace persistent_data_entities
