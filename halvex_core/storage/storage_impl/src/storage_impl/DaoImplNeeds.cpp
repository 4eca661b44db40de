/*
 * Gives DAOs their view of the connection through the prepared query pool, which supplies the
 * pooled statements, the transaction automator and the database. Schema statements run as one-off
 * queries after the pool's active queries are finished, and each failure goes to
 * SqlFailure::checkLogged.
 */
#include "storage_impl/DaoImplNeeds.h"

#include "storage_impl/PreparedQueryPool.h"
#include "storage_impl/SqlFailure.h"
#include "storage_impl/TransactionAutomator.h"

#include <QSqlQuery>

namespace storage_impl {

QSqlQuery *DaoImplNeeds::preparedQuery(const char *sql) const
{
    return preparedQueryPool->preparedQuery(sql);
}

TransactionAutomator *DaoImplNeeds::automator() const
{
    return preparedQueryPool->transactionAutomator();
}

QSqlDatabase *DaoImplNeeds::database() const
{
    return preparedQueryPool->database();
}

void DaoImplNeeds::execSqlQuery(const QString &sql) const
{
    // Finishes every pooled statement first, so none is left active while the schema statement
    // runs.
    preparedQueryPool->finishActiveQueries();
    QSqlQuery query(*database());
    query.exec(sql);
    SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, query, automator());
}

void DaoImplNeeds::createIndexesIfNotExists(const QString &tableName,
                                            const QList<QString> &columnNames) const
{
    preparedQueryPool->finishActiveQueries();
    for (const QString &column : columnNames) {
        // Table ATTACHMENT and column ROOM_ID give IDX_ATTACHMENT_ROOM_ID; each index covers one
        // column.
        const QString indexName = QStringLiteral("IDX_") + tableName + QLatin1Char('_') + column;
        QSqlQuery query(*database());
        query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + indexName
                   + QStringLiteral(" ON ") + tableName + QLatin1Char('(') + column
                   + QLatin1Char(')'));
        SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, query, automator());
    }
}

void DaoImplNeeds::createTable(const TableSchema &table) const
{
    execSqlQuery(QString::fromLatin1(table.createStatement));
    QList<QString> columns;
    for (const char *column : table.indexedColumns) {
        // Null entries are skipped, so indexedColumns may be padded with nullptr.
        if (column)
            columns.append(QString::fromLatin1(column));
    }
    if (!columns.isEmpty())
        createIndexesIfNotExists(QString::fromLatin1(table.tableName), columns);
}

} // namespace storage_impl
