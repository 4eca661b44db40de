#pragma once

#include "storage/StorageFailureCause.h"

#include <QObject>

class QSqlDatabase;
class QSqlError;
class QTimer;

namespace storage_impl {

// Folds every write of one event-loop turn into one transaction: the first
// write of a turn runs "BEGIN TRANSACTION" and starts a zero-interval
// single-shot timer whose timeout commits when control returns to the event
// loop. The timer being active means a transaction is open.
//
// A COMMIT that fails is followed by a ROLLBACK, so no transaction stays open
// for ever; the turn's writes are then lost, which rolledBack() reports (and
// commitTransaction() throws to a caller of its own). After
// some failed statements (a full disk, an I/O error) SQLite rolls the whole
// transaction back itself: the automator notices it at that failure, reports
// the turn's writes as rolled back at once, and the turn's later writes
// begin a new transaction. A damaged database ends the process at the first
// statement that finds the damage (DatabaseDamage).
//
// Inside the turn's transaction, a unit of writes that must happen whole or
// not at all is marked by beginSavepoint() and ended by releaseSavepoint() or
// rollBackToSavepoint(). The savepoint itself is set by the unit's first
// write, so a unit that writes nothing costs no statement. Units do not nest.
// Main thread only.
class TransactionAutomator : public QObject
{
    Q_OBJECT

public:
    // The database is not owned and must outlive the automator.
    explicit TransactionAutomator(QSqlDatabase *database);
    // Commits a pending transaction; a failure is logged, never thrown.
    ~TransactionAutomator() override;

    // Opens this turn's transaction unless it is open, and counts one write;
    // throws StorageException when BEGIN fails (the commit stays scheduled).
    void ensureTransaction();
    bool isTransactionPending() const;
    // The writes counted since construction.
    qint64 writeCount() const { return m_writeCount; }

    // The writes from here on form one unit, until one of the two below.
    void beginSavepoint();
    // Keeps the unit's writes in the turn's transaction. Throws
    // StorageException (logged) when SQLite refuses; the unit can then still
    // be rolled back.
    void releaseSavepoint();
    // Undoes the unit's writes and keeps the turn's others. Never throws:
    // should SQLite have lost the savepoint (it rolls the whole transaction
    // back on some failures), the whole turn is rolled back and reported
    // through rolledBack(), so no half of the unit can be committed.
    void rollBackToSavepoint();

    // Every failed statement of the connection comes here before it is
    // reported: a damaged database ends the process, a transaction that
    // SQLite rolled back is reported through rolledBack(). The cause of the
    // error is returned.
    storage::StorageFailureCause noteFailure(const QSqlError &error);

    // Throws StorageException after rolling back when COMMIT fails.
    void commitTransaction();

signals:
    // Emitted after every COMMIT that succeeded.
    void committed();
    // Emitted after the turn's writes were rolled back: after a failed COMMIT
    // (before its throw), when SQLite rolled them back after a failed
    // statement, or when a savepoint could not be rolled back to.
    void rolledBack(storage::StorageFailureCause cause);

private slots:
    // The turn's end: commitTransaction, whose failure is logged and
    // reported through rolledBack() only.
    void commitTurn();

private:
    void setSavepoint();
    // Ends the turn's transaction with ROLLBACK and reports it.
    void rollBackTurn(storage::StorageFailureCause cause);
    // The turn ends without a transaction: no COMMIT follows, and the next
    // write begins anew.
    void endTurn();
    // Asks SQLite itself, not the timer.
    bool isTransactionOpenInDatabase() const;

    QSqlDatabase *m_database;
    QTimer *m_commitTimer;
    qint64 m_writeCount = 0;
    bool m_isTransactionBegun = false;
    bool m_isSavepointWanted = false;
    bool m_isSavepointSet = false;
};

} // namespace storage_impl
