#include "storage_impl/DaoImplBase.h"

#include "storage_impl/EntityIdCounterDaoImpl.h"
#include "storage_impl/SqlFailure.h"

namespace storage_impl {

DaoImplBase::DaoImplBase(DaoImplNeeds *daoImplNeeds, const TableSchema &table)
    : m_daoImplNeeds(daoImplNeeds)
{
    m_daoImplNeeds->createTable(table);
}

qint64 DaoImplBase::nextId(const EntityType &entityType) const
{
    return m_daoImplNeeds->entityIdCounterDao->nextEntityId(entityType);
}

void DaoImplBase::checkFailure(const SourcePlace &place, const QSqlQuery &query)
{
    SqlFailure::checkLogged(place, query);
}

} // namespace storage_impl
