#pragma once

#include <QByteArray>
#include <QHash>

#include <memory>

class QSqlDatabase;
class QSqlQuery;

namespace storage_impl {

class TransactionAutomator;

// Prepares each statement text once for the life of the storage and hands
// out the same forward-only query for it on every later call, keyed by the
// text itself. Before handing out anything that does not begin with "SELECT "
// (exactly: upper case, one blank) it opens the turn's transaction, so every
// write joins it.
//
// A pooled query is not reentrant: an operation must be done with its rows
// before another call may take the same statement.
class PreparedQueryPool
{
public:
    // The database is not owned and must outlive the pool.
    explicit PreparedQueryPool(QSqlDatabase *database);
    // Commits a pending transaction first, then frees the statements.
    ~PreparedQueryPool();
    PreparedQueryPool(const PreparedQueryPool &) = delete;
    PreparedQueryPool &operator=(const PreparedQueryPool &) = delete;

    // Never null; throws StorageException (logged) when the text cannot be
    // prepared, and then keeps nothing for it.
    QSqlQuery *preparedQuery(const char *sql);
    // Releases the cursors of pooled queries still positioned on a row: an
    // open cursor keeps its table locked, so a schema change would fail.
    void finishActiveQueries();

    QSqlDatabase *database() const { return m_sqlDatabase; }
    TransactionAutomator *transactionAutomator() const { return m_transactionAutomator.get(); }

private:
    QSqlDatabase *m_sqlDatabase;
    QHash<QByteArray, QSqlQuery *> m_preparedQueries;
    std::unique_ptr<TransactionAutomator> m_transactionAutomator;
};

} // namespace storage_impl
