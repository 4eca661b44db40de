#pragma once

#include "storage_impl/TableSchema.h"

#include <QList>
#include <QString>

class QSqlDatabase;
class QSqlQuery;

namespace storage_impl {

class EntityIdCounterDaoImpl;
class PreparedQueryPool;
class TransactionAutomator;

// What every DAO implementation is given by the storage: the statement pool
// and the id counter, neither owned. One record is shared by all DAOs.
struct DaoImplNeeds
{
    PreparedQueryPool *preparedQueryPool;
    EntityIdCounterDaoImpl *entityIdCounterDao;

    // The pooled statement of the text (see PreparedQueryPool).
    QSqlQuery *preparedQuery(const char *sql) const;
    // For one-off reads whose text is built per call; they open no transaction.
    QSqlDatabase *database() const;
    // Hears of every failed statement (SqlFailure).
    TransactionAutomator *automator() const;
    // Runs one schema statement on a one-off query, outside the pool: it joins
    // an open transaction, else runs in autocommit mode. Throws (logged).
    void execSqlQuery(const QString &sql) const;
    // "CREATE INDEX IF NOT EXISTS IDX_<table>_<column> ON <table>(<column>)"
    // per column in list order; existing indexes stay. Throws (logged).
    void createIndexesIfNotExists(const QString &tableName,
                                  const QList<QString> &columnNames) const;
    // The table's CREATE statement, then its indexes.
    void createTable(const TableSchema &table) const;
};

} // namespace storage_impl
