#pragma once

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace storage_impl {

// The current row of a query, read by column position as the value was bound.
// NULL reads as 0, false or an empty value.
class RowReader
{
public:
    explicit RowReader(const QSqlQuery &query)
        : m_query(query)
    {
    }

    qint64 int64(int column) const { return m_query.value(column).toLongLong(); }
    int integer(int column) const { return m_query.value(column).toInt(); }
    bool boolean(int column) const { return m_query.value(column).toBool(); }
    QString text(int column) const { return m_query.value(column).toString(); }
    QByteArray bytes(int column) const { return m_query.value(column).toByteArray(); }
    // The stored value as it is, to bind it back unchanged.
    QVariant raw(int column) const { return m_query.value(column); }

private:
    const QSqlQuery &m_query;
};

} // namespace storage_impl
