#pragma once

#include <QMap>
#include <QString>

namespace persistent_data_entities {

// Who read a message when: user id to UTC milliseconds, ascending by user id.
class TextMessageReadTimestamps : public QMap<qint64, qint64>
{
public:
    using QMap::QMap;

    // Raw pairs of little-endian user id and time; an incomplete last pair is
    // dropped, a repeated user keeps the later time.
    static TextMessageReadTimestamps fromByteArray(const QByteArray &bytes);
    QByteArray toByteArray() const;
    QString toString() const;
};

} // namespace persistent_data_entities
