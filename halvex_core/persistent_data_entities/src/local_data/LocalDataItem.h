#pragma once

#include "enumerations/LocalDataItemDataType.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace persistent_data_entities {

// A typed blob that the server keeps for itself: message read times, or the
// storage cache's snapshot, whose bytes are opaque here.
class LocalDataItem
{
public:
    LocalDataItem() = default;
    LocalDataItem(qint64 localDataItemId, const LocalDataItemDataType &dataType,
                  const QByteArray &data);

    bool isNull() const { return m_isNull; }
    qint64 localDataItemId() const { return m_localDataItemId; }
    LocalDataItemDataType dataType() const { return m_dataType; }
    const QByteArray &data() const { return m_data; }

    // Message id to read time in UTC milliseconds; makes this a read-times item.
    void setTextMessagesReadTimestamps(const QMap<qint64, qint64> &readTimestampsByTextMessageId);
    // The map back; empty, after a log line, for an item that does not hold one.
    QMap<qint64, qint64> dataAsTextMessagesReadTimestamps() const;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_localDataItemId = 0;
    LocalDataItemDataType m_dataType = LocalDataItemDataType::Undefined;
    QByteArray m_data;
};

using LocalDataItemList = QList<LocalDataItem>;

} // namespace persistent_data_entities
