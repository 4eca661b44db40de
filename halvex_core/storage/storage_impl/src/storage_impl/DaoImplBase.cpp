/*
 * Holds the out-of-line parts of the DAO frame: table creation, id allocation, failure checks and
 * hinted inserts for last-modified maps.
 */
#include "storage_impl/DaoImplBase.h"

#include "storage_impl/EntityIdCounterDaoImpl.h"
#include "storage_impl/SqlFailure.h"

namespace storage_impl {

DaoImplBase::DaoImplBase(DaoImplNeeds *daoImplNeeds, const TableSchema &table)
    : m_daoImplNeeds(daoImplNeeds)
{
    // Every DAO's construction runs its table's creation, so the needs must be usable before any
    // DAO is made.
    m_daoImplNeeds->createTable(table);
}

qint64 DaoImplBase::nextId(const EntityType &entityType) const
{
    return m_daoImplNeeds->entityIdCounterDao->nextEntityId(entityType);
}

void DaoImplBase::checkFailure(const DaoImplNeeds &needs, const SourcePlace &place,
                               const QSqlQuery &query)
{
    SqlFailure::checkLogged(place, query, needs.automator());
}

// An id beyond either end goes there through the end's hint.
void DaoImplBase::addLastModifiedRow(QMap<qint64, qint64> *entries, const RowReader &row)
{
    const qint64 id = row.int64(0);
    const qint64 lastModifiedUtcMillis = row.int64(1);
    // With map {3, 7}, id 9 goes in at the end and id 1 at the front. Id 5 takes a plain insert,
    // and an id already present has its time replaced.
    if (entries->isEmpty() || entries->lastKey() < id)
        entries->insert(entries->cend(), id, lastModifiedUtcMillis);
    else if (id < entries->firstKey())
        entries->insert(entries->cbegin(), id, lastModifiedUtcMillis);
    else
        entries->insert(id, lastModifiedUtcMillis);
}

} // namespace storage_impl
