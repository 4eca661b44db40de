#include "storage_impl/TransactionAutomator.h"

#include "storage/StorageException.h"
#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/SqlFailure.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

namespace storage_impl {

namespace {

// One name does: units do not nest.
constexpr QLatin1StringView setSavepointSql("SAVEPOINT ATOMIC_WRITES");
constexpr QLatin1StringView releaseSavepointSql("RELEASE SAVEPOINT ATOMIC_WRITES");
constexpr QLatin1StringView rollBackToSavepointSql("ROLLBACK TO SAVEPOINT ATOMIC_WRITES");

QSqlQuery executed(QSqlDatabase *database, const QString &statement)
{
    QSqlQuery query(*database);
    query.exec(statement);
    return query;
}

} // namespace

TransactionAutomator::TransactionAutomator(QSqlDatabase *database)
    : m_database(database)
    , m_commitTimer(new QTimer(this))
{
    m_commitTimer->setSingleShot(true);
    m_commitTimer->setInterval(0);
    connect(m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commitTransaction);
}

TransactionAutomator::~TransactionAutomator()
{
    if (!m_commitTimer->isActive())
        return;
    m_commitTimer->stop();
    try {
        commitTransaction();
    } catch (const storage::StorageException &exception) {
        qCritical() << exception.toString();
    }
}

void TransactionAutomator::ensureTransaction()
{
    if (!m_commitTimer->isActive()) {
        // Started before BEGIN runs, so a failed BEGIN still gets its COMMIT.
        m_commitTimer->start();
        SqlFailure::checkLogged(STORAGE_SOURCE_PLACE,
                                executed(m_database, QStringLiteral("BEGIN TRANSACTION")));
    }
    if (m_isSavepointWanted && !m_isSavepointSet)
        setSavepoint();
}

void TransactionAutomator::setSavepoint()
{
    SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, executed(m_database, setSavepointSql));
    m_isSavepointSet = true;
}

void TransactionAutomator::beginSavepoint()
{
    m_isSavepointWanted = true;
}

void TransactionAutomator::releaseSavepoint()
{
    if (m_isSavepointSet) {
        SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, executed(m_database, releaseSavepointSql));
    }
    m_isSavepointSet = false;
    m_isSavepointWanted = false;
}

void TransactionAutomator::rollBackToSavepoint()
{
    m_isSavepointWanted = false;
    if (!m_isSavepointSet)
        return;
    m_isSavepointSet = false;
    const QSqlQuery rollback = executed(m_database, rollBackToSavepointSql);
    if (rollback.lastError().isValid()) {
        qCritical() << "Cannot roll back to the savepoint, rolling back the whole turn:"
                    << sqlErrorToString(rollback.lastError());
        rollBackTurn();
        return;
    }
    // ROLLBACK TO keeps the savepoint open; only RELEASE removes it.
    executed(m_database, releaseSavepointSql);
}

bool TransactionAutomator::isTransactionPending() const
{
    return m_commitTimer->isActive();
}

void TransactionAutomator::commitTransaction()
{
    // Also when called directly: the turn's transaction ends here either way,
    // and with it any savepoint inside it.
    m_commitTimer->stop();
    m_isSavepointSet = false;
    QSqlQuery query(*m_database);
    query.exec(QStringLiteral("COMMIT"));
    if (!query.lastError().isValid()) {
        emit committed();
        return;
    }
    const QString errorText = sqlErrorToString(query.lastError());
    rollBackTurn();
    SqlFailure::raiseLogged(STORAGE_SOURCE_PLACE, errorText);
}

void TransactionAutomator::rollBackTurn()
{
    m_commitTimer->stop();
    // SQLite keeps the transaction open after some failures (a deferred
    // constraint or a busy file at COMMIT); left open, every later write would
    // join it and nothing would ever be stored again. When SQLite already
    // rolled back itself, this ROLLBACK fails harmlessly.
    executed(m_database, QStringLiteral("ROLLBACK"));
    emit rolledBack();
}

} // namespace storage_impl

#include "moc_TransactionAutomator.cpp"
