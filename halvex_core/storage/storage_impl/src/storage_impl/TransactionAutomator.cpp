#include "storage_impl/TransactionAutomator.h"

#include "storage/StorageException.h"
#include "storage_impl/DatabaseDamage.h"
#include "storage_impl/SqlErrorToString.h"
#include "storage_impl/SqlFailure.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

namespace storage_impl {

using storage::StorageFailureCause;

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
    connect(m_commitTimer, &QTimer::timeout, this, &TransactionAutomator::commitTurn);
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
    ++m_writeCount;
    if (!m_commitTimer->isActive()) {
        // Started before BEGIN runs, so a failed BEGIN still gets its COMMIT.
        m_commitTimer->start();
        SqlFailure::checkLogged(STORAGE_SOURCE_PLACE,
                                executed(m_database, QStringLiteral("BEGIN TRANSACTION")), this);
        m_isTransactionBegun = true;
    }
    if (m_isSavepointWanted && !m_isSavepointSet)
        setSavepoint();
}

void TransactionAutomator::setSavepoint()
{
    SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, executed(m_database, setSavepointSql), this);
    m_isSavepointSet = true;
}

void TransactionAutomator::beginSavepoint()
{
    m_isSavepointWanted = true;
}

void TransactionAutomator::releaseSavepoint()
{
    if (m_isSavepointSet) {
        SqlFailure::checkLogged(STORAGE_SOURCE_PLACE, executed(m_database, releaseSavepointSql),
                                this);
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
        const StorageFailureCause cause = noteFailure(rollback.lastError());
        // Unless the failure itself showed the transaction gone, and ended the turn.
        if (m_commitTimer->isActive())
            rollBackTurn(cause);
        return;
    }
    // ROLLBACK TO keeps the savepoint open; only RELEASE removes it.
    executed(m_database, releaseSavepointSql);
}

bool TransactionAutomator::isTransactionPending() const
{
    return m_commitTimer->isActive();
}

StorageFailureCause TransactionAutomator::noteFailure(const QSqlError &error)
{
    const StorageFailureCause cause = SqlFailure::causeOf(error);
    if (cause == StorageFailureCause::DatabaseDamaged)
        DatabaseDamage::endProcess(m_database->databaseName(), sqlErrorToString(error));
    if (m_isTransactionBegun && !isTransactionOpenInDatabase()) {
        // Left alone, the turn's later writes would each be committed on
        // their own, and the COMMIT at the turn's end would report all of
        // them as lost.
        qCritical().noquote() << "The database rolled back the turn's writes after a failed "
                                 "statement:"
                              << sqlErrorToString(error);
        endTurn();
        emit rolledBack(cause);
    }
    return cause;
}

void TransactionAutomator::commitTurn()
{
    try {
        commitTransaction();
    } catch (const storage::StorageException &) {
        // Logged, and reported through rolledBack(): an exception that left
        // the timer's slot would cross the event loop.
    }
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
        m_isTransactionBegun = false;
        emit committed();
        return;
    }
    const QString errorText = sqlErrorToString(query.lastError());
    // A damaged file ends the process here, before the ROLLBACK writes to it.
    const StorageFailureCause cause = SqlFailure::causeOf(query.lastError());
    if (cause == StorageFailureCause::DatabaseDamaged)
        DatabaseDamage::endProcess(m_database->databaseName(), errorText);
    rollBackTurn(cause);
    SqlFailure::raiseLogged(STORAGE_SOURCE_PLACE, errorText, cause);
}

void TransactionAutomator::rollBackTurn(StorageFailureCause cause)
{
    // SQLite keeps the transaction open after some failures (a deferred
    // constraint or a busy file at COMMIT); left open, every later write would
    // join it and nothing would ever be stored again. When SQLite already
    // rolled back itself, this ROLLBACK fails harmlessly.
    endTurn();
    executed(m_database, QStringLiteral("ROLLBACK"));
    emit rolledBack(cause);
}

void TransactionAutomator::endTurn()
{
    m_commitTimer->stop();
    m_isTransactionBegun = false;
    m_isSavepointSet = false;
}

bool TransactionAutomator::isTransactionOpenInDatabase() const
{
    const QVariant handle = m_database->driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return true;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return connection && sqlite3_get_autocommit(connection) == 0;
}

} // namespace storage_impl

#include "moc_TransactionAutomator.cpp"
