/*
 * Hands out entity ids per type by reading the type's row in ID_COUNTER and writing back the
 * following number, inserting the row on first use. The read goes through the pool without opening
 * a transaction. The pooled UPDATE or INSERT opens the turn's transaction, so the counter change
 * commits with the row that uses the id.
 */
#include "storage_impl/EntityIdCounterDaoImpl.h"

#include "storage_impl/DatabaseSchema.h"
#include "storage_impl/PreparedQueryPool.h"
#include "storage_impl/SqlFailure.h"
#include "storage_impl/TransactionAutomator.h"

#include <QSqlQuery>

namespace storage_impl {

namespace {

constexpr char selectNextIdSql[] = "SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = ?";
constexpr char updateNextIdSql[] = "UPDATE ID_COUNTER SET NEXT_ENTITY_ID = ? WHERE ENTITY_TYPE = ?";
constexpr char insertCounterSql[] = "INSERT INTO ID_COUNTER VALUES (?, ?)";

} // namespace

EntityIdCounterDaoImpl::EntityIdCounterDaoImpl(PreparedQueryPool *preparedQueryPool)
    : m_preparedQueryPool(preparedQueryPool)
{
    // Runs on a one-off query rather than the pool, so no transaction is opened and the CREATE
    // statement is not kept as a pooled statement.
    QSqlQuery query(*m_preparedQueryPool->database());
    query.exec(QString::fromLatin1(schema::idCounterTable.createStatement));
    SqlFailure::checkUnlogged(STORAGE_SOURCE_PLACE, query, automator());
}

TransactionAutomator *EntityIdCounterDaoImpl::automator() const
{
    return m_preparedQueryPool->transactionAutomator();
}

qint64 EntityIdCounterDaoImpl::nextEntityId(const EntityType &entityType)
{
    const int type = int(entityType);
    QSqlQuery *select = m_preparedQueryPool->preparedQuery(selectNextIdSql);
    select->bindValue(0, type);
    select->exec();
    SqlFailure::checkUnlogged(STORAGE_SOURCE_PLACE, *select, automator());
    const bool counted = select->next();
    SqlFailure::checkUnlogged(STORAGE_SOURCE_PLACE, *select, automator());
    // No row means the type was never counted: it gets 1 and a row holding 2 is inserted. With a
    // stored 7 it returns 7 and writes 8.
    const qint64 nextId = counted ? select->value(0).toLongLong() : 1;
    select->finish();

    QSqlQuery *write;
    if (counted) {
        write = m_preparedQueryPool->preparedQuery(updateNextIdSql);
        write->bindValue(0, nextId + 1);
        write->bindValue(1, type);
    } else {
        write = m_preparedQueryPool->preparedQuery(insertCounterSql);
        write->bindValue(0, type);
        write->bindValue(1, 2);
    }
    write->exec();
    SqlFailure::checkUnlogged(STORAGE_SOURCE_PLACE, *write, automator());
    write->finish();
    return nextId;
}

} // namespace storage_impl
