#pragma once

#include "storage_impl/EntityType.h"

namespace storage_impl {

class PreparedQueryPool;
class TransactionAutomator;

// Hands out entity ids from ID_COUNTER: per entity type 1, 2, 3, ... never
// reused, kept across restarts. The counter row is written inside the turn's
// transaction, so it commits together with the row that uses the id.
// Failures throw StorageException without a log line of their own.
class EntityIdCounterDaoImpl
{
public:
    // Creates ID_COUNTER when missing. The pool is not owned.
    explicit EntityIdCounterDaoImpl(PreparedQueryPool *preparedQueryPool);

    qint64 nextEntityId(const EntityType &entityType);

private:
    TransactionAutomator *automator() const;

    PreparedQueryPool *m_preparedQueryPool;
};

} // namespace storage_impl
