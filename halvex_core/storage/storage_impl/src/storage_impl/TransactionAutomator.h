#pragma once

#include <QObject>

class QSqlDatabase;
class QTimer;

namespace storage_impl {

// Folds every write of one event-loop turn into one transaction: the first
// write of a turn runs "BEGIN TRANSACTION" and starts a zero-interval
// single-shot timer whose timeout commits when control returns to the event
// loop. The timer being active means a transaction is open.
//
// A COMMIT that fails is followed by a ROLLBACK, so no transaction stays open
// for ever; the turn's writes are then lost and the failure is thrown.
// Main thread only.
class TransactionAutomator : public QObject
{
    Q_OBJECT

public:
    // The database is not owned and must outlive the automator.
    explicit TransactionAutomator(QSqlDatabase *database);
    // Commits a pending transaction; a failure is logged, never thrown.
    ~TransactionAutomator() override;

    // Opens this turn's transaction unless it is open; throws StorageException
    // when BEGIN fails (the commit stays scheduled).
    void ensureTransaction();
    bool isTransactionPending() const;

public slots:
    // Throws StorageException after rolling back when COMMIT fails.
    void commitTransaction();

signals:
    // Emitted after every COMMIT that succeeded.
    void committed();
    // Emitted after the rollback of a failed COMMIT, before the throw.
    void rolledBack();

private:
    void rollBackAfterFailedCommit();

    QSqlDatabase *m_database;
    QTimer *m_commitTimer;
};

} // namespace storage_impl
